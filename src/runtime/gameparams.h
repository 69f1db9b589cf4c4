#pragma once

#include "core/gamenotice.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <atomic>

class QThread;

// The start-up worker. On a thread of its own it refuses to go on while a conflicting security
// program runs, obtains the remote data (RemoteDataSource), compares the remote version with the
// program's, takes the remote texts apart, hands the game clients to the engines and the scene
// texts to the box runtime (RemoteSceneTexts), copies adb, the plug-in and the assets out of the
// resources, and reports the outcome once by inited(int):
//   -1 a conflicting program runs, 361 the program is too old, 0 the remote data is not usable
//   (its code is not 500), 2 a newer version exists, -3 the asset folder is missing, 1 ready.
// A start-up that stopped at 2 goes on, and ends with -3 or 1, when the program continues without
// the update (goOnWithoutUpdate).
// A later refresh (setRemoteUpdate, then parseRemoteUpdateData queued) reports 4 to 7.
//
// The object lives on its thread; the getters are called from other threads and copy the held
// values, which sit behind one mutex and are written before the code that announces them.
class GameParams : public QObject
{
    Q_OBJECT
public:
    // The program's one worker, made on first use; the main window deletes it at the end.
    static GameParams *instance();

    // Tests make their own workers.
    GameParams();
    // Stops a request under way within one wait slice, ends the thread and waits for it.
    ~GameParams() override;
    GameParams(const GameParams &) = delete;
    GameParams &operator=(const GameParams &) = delete;

    // Starts the thread, which runs the start-up sequence.
    void start();
    // Ends the thread (a request under way stops within one wait slice) and waits for it. The
    // program's worker is never deleted: the main window stops it at the end.
    void stop();

    // A refreshed remote data object and the names of its changed keys joined by ","; the next
    // parseRemoteUpdateData applies them.
    void setRemoteUpdate(const QJsonObject &object, const QString &names);

    int code() const;
    // -99 until the remote data was obtained, then where it came from: 1 the service, 2 the last
    // good file, 3 the built-in object.
    int status() const;
    QString conflictingSoftware() const;
    QString downUrl() const;
    QString updateDownUrl() const;
    QString updateLog() const;
    // What the update download must be ("data/update_size", "data/update_sha256", read with the
    // update address): its size in bytes, -1 when not given as a positive decimal number, and its
    // SHA-256 in lower-case hex, empty when not given as 64 hex digits.
    qint64 updateSize() const;
    QString updateSha256() const;
    QString version() const;
    QString softName() const;
    QString quickSetAlerts() const;
    QString softTutorial() const;
    QString softHelp() const;
    QString remoteWidgetProps() const;
    QString gantrySet2() const;
    int deleteCaseFlag() const;
    QList<GameNotice> notices() const;
    // The alert text held for a widget's object name; empty when none.
    QString widgetAlert(const QString &objectName) const;
    bool hasNewVersion() const;

    // True when a program of the conflicting-software list runs; its display name is kept.
    bool checkConflictingSoftware();

signals:
    void inited(int code);
    // A refresh replaced a scene text (a RemoteSceneTexts::Kind). Connected by the box manager,
    // which re-parses its boxes' scenes on its own thread, where boxes are added and removed.
    void sceneTextReplaced(int kind, const QString &text);

public slots:
    void run();
    // After a start-up that stopped at a newer version: the rest of the start-up with the remote
    // data it had, for a program that goes on with its present build. Nothing otherwise.
    void goOnWithoutUpdate();
    void parseRemoteUpdateData();
    // Replaces the engines' game-client table with the parse of the held client text; a text
    // without lines keeps the table.
    void parseGameClientsStr();
    void releaseCases();

private:
    // The start-up from the remote texts on: the texts, the game clients, the extraction, the
    // asset check, then -3 or 1.
    void finishStartUp(const QJsonObject &object);
    void readRemoteTexts(const QJsonObject &object);
    template <typename T> T held(const T &member) const
    {
        QMutexLocker lock(&m_mutex);
        return member;
    }

    mutable QMutex m_mutex;
    int m_code = 0;
    int m_status = -99;
    QString m_conflictingSoftware;
    QString m_downUrl;
    QString m_updateDownUrl;
    QString m_updateLog;
    qint64 m_updateSize = -1;
    QString m_updateSha256;
    QString m_version;
    QString m_softName;
    QList<GameNotice> m_notices;
    QString m_quickSetAlerts;
    QString m_softTutorial;
    QString m_softHelp;
    QMap<QString, QString> m_widgetAlerts;
    QString m_remoteWidgetProps;
    QString m_gameClients;
    QString m_gantrySet2;
    int m_deleteCaseFlag = 0;
    QJsonObject m_updateObject;
    // The remote data of a start-up that stopped at a newer version, until it goes on.
    QJsonObject m_stoppedAtUpdate;
    bool m_awaitingUpdate = false;
    QString m_updateNames;

    std::atomic<bool> m_stopping{false};
    QThread *m_thread;
};
