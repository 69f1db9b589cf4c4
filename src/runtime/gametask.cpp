#include "runtime/gametask.h"

#include "core/debuglog.h"
#include "core/qtool.h"
#include "platform/processtable.h"
#include "runtime/gameboxcontent.h"

#include <QDebug>
#include <exception>
#include <string>

GameTask::GameTask(QObject *parent, GameBoxContent *content, int intervalSecs, const QString &sceneName)
    : QObject(parent), m_content(content), m_interval(intervalSecs), m_sceneName(sceneName)
{}

bool GameTask::execute()
{
    if (!m_content->isRunning())
        return false;
    const qint64 start = QTool::currentSecs();
    if (start < m_nextRunTime.load())
        return false;
    const quint32 thread = ProcessTable::currentThreadId();
    qDebug().noquote() << QStringLiteral("%1  gametask start  %2").arg(thread).arg(objectName());
    m_executing.store(true);
    // A task body is the one place where a thrown value might come from code that is not the
    // program's own; it must not end the box's thread.
    try {
        work();
    } catch (const QString &text) {
        debugLog(text);
    } catch (const char *text) {
        debugLog(QString::fromUtf8(text));
    } catch (const std::string &text) {
        debugLog(QString::fromStdString(text));
    } catch (const std::exception &error) {
        debugLog(QString::fromUtf8(error.what()));
    } catch (...) {
        debugLog(QStringLiteral("GameTask uncatched exception"));
    }
    const qint64 end = QTool::currentSecs();
    m_nextRunTime.store(end + m_interval);
    m_executing.store(false);
    qDebug().noquote()
        << QStringLiteral("%1 gametask end  %2  cost %3").arg(thread).arg(objectName()).arg(end - start);
    return true;
}
