#include "runtime/workmodefactory.h"
#include "runtime/workmode.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Makers
{
    QMutex mutex;
    WorkModeFactory::Maker makers[2];
};

Makers &makers()
{
    static Makers instance;
    return instance;
}
} // namespace

WorkModeFactory::Maker WorkModeFactory::setMaker(Kind kind, Maker maker)
{
    Makers &all = makers();
    QMutexLocker lock(&all.mutex);
    Maker previous = std::move(all.makers[kind]);
    all.makers[kind] = std::move(maker);
    return previous;
}

WorkMode *WorkModeFactory::create(Kind kind, GameBoxContent *content, QObject *parent)
{
    Maker maker;
    {
        Makers &all = makers();
        QMutexLocker lock(&all.mutex);
        maker = all.makers[kind];
    }
    if (maker) {
        if (WorkMode *mode = maker(content, parent))
            return mode;
    }
    return new WorkMode(content, parent);
}
