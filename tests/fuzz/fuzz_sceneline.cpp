// Remote scene texts: definition lines of "/"-separated fields, conditions joined by "&&",
// actions joined by "=>". Checks that a line the parser refuses changes nothing: the scenes of a
// text are exactly the scenes of its accepted lines, and a refused line never matches.
#include "fuzzsupport.h"
#include "runtime/dynamicscene.h"

#include <QtGlobal>

namespace {
QStringList describe(const QList<GameScene *> &scenes)
{
    QStringList texts;
    for (GameScene *scene : scenes) {
        const auto *dynamic = static_cast<const DynamicScene *>(scene);
        texts << QStringList{dynamic->name(),
                             QString::number(dynamic->maxTick()),
                             dynamic->enableKey(),
                             dynamic->objectName(),
                             dynamic->conditions().describe().join(QLatin1Char(';')),
                             dynamic->actions().describe().join(QLatin1Char(';'))}
                     .join(QLatin1Char('|'));
    }
    return texts;
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

void Fuzz::prepare()
{
    // Every refused line writes a debug line; printing them would only slow the run.
    qInstallMessageHandler(dropMessage);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    // Parsing never reaches the box: no content is needed.
    const QList<GameScene *> scenes = DynamicScene::parseText(nullptr, text);

    QString lines = text;
    lines.remove(QLatin1Char('\r'));
    QStringList accepted;
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        DynamicScene scene(nullptr, line);
        if (scene.isValid()) {
            Fuzz::require(!scene.conditions().isEmpty(), "an accepted line has a condition", line);
            Fuzz::require(scene.maxTick() != 0, "an accepted line has a time-out", line);
            accepted << line;
        } else {
            Fuzz::require(!scene.match(), "a refused line never matches", line);
        }
    }
    const QList<GameScene *> acceptedScenes =
        DynamicScene::parseText(nullptr, accepted.join(QLatin1Char('\n')));
    Fuzz::require(describe(scenes) == describe(acceptedScenes), "a refused line changes nothing", text);
    qDeleteAll(scenes);
    qDeleteAll(acceptedScenes);
    return 0;
}
