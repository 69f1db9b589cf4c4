#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>

// Where the start-up thread gets the remote data object: the service at the address of the
// setting "_remoteDataUrl" of group "GLOBAL" (none by default: no request), else the last good
// reply kept in the data root's "Corvid/remotedata.json", else the object built into the program.
//
// A reply of the service counts only when it arrived whole with status 200, within the size and
// time limits, and is a JSON object whose "code" is 500 (the data) or 361 (this version may no
// longer be used); any other code is a failed service like a lost connection. A reply with code
// 500 becomes the new last good file, and only a file with code 500 is used. Each failed source leaves one
// debug line "remote data from <address> failed: <reason>", and the source used one "remote data: ..." line.
class RemoteDataSource
{
public:
    enum Source {
        Service = 1,
        LastGoodFile = 2,
        BuiltInDefault = 3,
    };
    struct Result
    {
        QJsonObject object;
        Source source = BuiltInDefault;
    };

    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr qint64 kTimeoutMs = 15000;

    // The address and the last good file as the settings and the data root give them.
    RemoteDataSource();
    RemoteDataSource(const QString &address, const QString &lastGoodPath);

    // Asked while the request waits; true ends it as a failed fetch.
    void setStopRequested(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

    Result obtain() const;

    // The object of a reply or file text: strict JSON, an object; else false and the reason.
    static bool parseObject(const QByteArray &text, QJsonObject *object, QString *reason);
    // The program's own remote data: code 500, the program's version and name, the game clients
    // of the simulated game's family and the scene lines the program needs.
    static QJsonObject builtInDefault();
    static QString lastGoodFilePath();

private:
    bool fromService(QJsonObject *object) const;
    bool fromFile(QJsonObject *object) const;

    QString m_address;
    QString m_lastGoodPath;
    std::function<bool()> m_stopRequested;
};
