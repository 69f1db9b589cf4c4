#include "world/worldfault.h"

#include <QJsonValue>
#include <cmath>

namespace {
struct KindName
{
    WorldFault::Kind kind;
    const char *name;
};

const KindName kKindNames[] = {
    {WorldFault::Kind::EmulatorKilled, "emulatorKilled"},
    {WorldFault::Kind::BootHangs, "bootHangs"},
    {WorldFault::Kind::DeviceOffline, "deviceOffline"},
    {WorldFault::Kind::AdbHangs, "adbHangs"},
    {WorldFault::Kind::GameClosed, "gameClosed"},
    {WorldFault::Kind::PanelHangs, "panelHangs"},
    {WorldFault::Kind::Popup, "popup"},
    {WorldFault::Kind::UnknownScreen, "unknownScreen"},
    {WorldFault::Kind::SceneLines, "sceneLines"},
};

// The fields each kind may carry beyond "at", "kind" and "instance".
QStringList fieldsOf(WorldFault::Kind kind)
{
    switch (kind) {
    case WorldFault::Kind::BootHangs:
        return {QStringLiteral("count")};
    case WorldFault::Kind::DeviceOffline:
        return {QStringLiteral("seconds"), QStringLiteral("closeGame")};
    case WorldFault::Kind::AdbHangs:
        return {QStringLiteral("count"), QStringLiteral("closeGame")};
    case WorldFault::Kind::Popup:
        return {QStringLiteral("popup")};
    case WorldFault::Kind::SceneLines:
        return {QStringLiteral("texts")};
    default:
        return {};
    }
}

// A whole number within [low, high], checked before any conversion.
bool wholeNumber(const QJsonValue &value, double low, double high, double *number)
{
    const double d = value.toDouble(std::nan(""));
    if (!value.isDouble() || !(d >= low && d <= high) || d != std::floor(d))
        return false;
    *number = d;
    return true;
}

// "type/id" with both parts present.
bool isInstanceKey(const QString &text)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    return slash > 0 && slash < text.size() - 1 && text.indexOf(QLatin1Char('/'), slash + 1) < 0;
}
} // namespace

const QStringList WorldFault::kSceneTextKeys = {QStringLiteral("RemoteScenes"),
                                                QStringLiteral("RemoteMainChildScenes"),
                                                QStringLiteral("RemoteWorldMapChildScenes")};

QList<WorldFault::Kind> WorldFault::kinds()
{
    QList<Kind> all;
    for (const KindName &entry : kKindNames)
        all << entry.kind;
    return all;
}

QString WorldFault::kindName(Kind kind)
{
    for (const KindName &entry : kKindNames)
        if (entry.kind == kind)
            return QLatin1String(entry.name);
    return QString();
}

std::optional<WorldFault::Kind> WorldFault::kindOf(const QString &name)
{
    for (const KindName &entry : kKindNames)
        if (name == QLatin1String(entry.name))
            return entry.kind;
    return std::nullopt;
}

bool WorldFault::parseSceneTexts(const QJsonValue &value, QMap<QString, QString> *texts)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || object.isEmpty())
        return false;
    QMap<QString, QString> parsed;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!kSceneTextKeys.contains(it.key()) || !it.value().isString())
            return false;
        parsed.insert(it.key(), it.value().toString());
    }
    *texts = parsed;
    return true;
}

bool WorldFault::parse(const QJsonObject &object, WorldFault *fault, QString *error)
{
    const QString kindText = object.value(QLatin1String("kind")).toString();
    const std::optional<Kind> kind = kindOf(kindText);
    if (!kind) {
        *error = QStringLiteral("fault: unknown kind \"%1\"").arg(kindText);
        return false;
    }
    WorldFault parsed;
    parsed.kind = *kind;
    const QString where = QStringLiteral("fault %1").arg(kindText);
    const QStringList allowed =
        QStringList{QStringLiteral("at"), QStringLiteral("kind"), QStringLiteral("instance")} +
        fieldsOf(parsed.kind);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()) ||
            (it.key() == QLatin1String("instance") && !isPerInstance(parsed.kind))) {
            *error = QStringLiteral("%1: unknown field \"%2\"").arg(where, it.key());
            return false;
        }
    }
    double number = 0;
    if (!wholeNumber(object.value(QLatin1String("at")), 0, 366.0 * 24 * 3600, &number)) {
        *error = QStringLiteral("%1: \"at\" must be whole seconds after the load").arg(where);
        return false;
    }
    parsed.atMs = qint64(number) * 1000;
    if (isPerInstance(parsed.kind)) {
        parsed.instance = object.value(QLatin1String("instance")).toString();
        if (!isInstanceKey(parsed.instance)) {
            *error = QStringLiteral("%1: \"instance\" must be \"type/id\"").arg(where);
            return false;
        }
    }
    if (object.contains(QLatin1String("count"))) {
        if (!wholeNumber(object.value(QLatin1String("count")), 1, kMaxCount, &number)) {
            *error = QStringLiteral("%1: \"count\" must be 1 to %2").arg(where).arg(kMaxCount);
            return false;
        }
        parsed.count = int(number);
    }
    if (object.contains(QLatin1String("popup"))) {
        if (!wholeNumber(object.value(QLatin1String("popup")), 1, kMaxPopup, &number)) {
            *error = QStringLiteral("%1: \"popup\" must be 1 to %2").arg(where).arg(kMaxPopup);
            return false;
        }
        parsed.popup = int(number);
    }
    if (object.contains(QLatin1String("seconds"))) {
        if (!wholeNumber(object.value(QLatin1String("seconds")), 0, 24.0 * 3600, &number)) {
            *error = QStringLiteral("%1: \"seconds\" must be 0 to a day").arg(where);
            return false;
        }
        parsed.durationMs = qint64(number) * 1000;
    }
    if (object.contains(QLatin1String("closeGame"))) {
        if (!object.value(QLatin1String("closeGame")).isBool()) {
            *error = QStringLiteral("%1: \"closeGame\" must be true or false").arg(where);
            return false;
        }
        parsed.closeGame = object.value(QLatin1String("closeGame")).toBool();
    }
    if (parsed.kind == Kind::SceneLines) {
        if (!parseSceneTexts(object.value(QLatin1String("texts")), &parsed.sceneTexts)) {
            *error = QStringLiteral("%1: \"texts\" must map some of %2 to texts")
                         .arg(where, kSceneTextKeys.join(QStringLiteral(", ")));
            return false;
        }
    }
    *fault = parsed;
    return true;
}

QJsonObject WorldFault::toJson() const
{
    QJsonObject object{{QStringLiteral("at"), double(atMs / 1000)}, {QStringLiteral("kind"), kindName(kind)}};
    if (isPerInstance(kind))
        object.insert(QStringLiteral("instance"), instance);
    const QStringList fields = fieldsOf(kind);
    if (fields.contains(QStringLiteral("count")))
        object.insert(QStringLiteral("count"), count);
    if (fields.contains(QStringLiteral("popup")))
        object.insert(QStringLiteral("popup"), popup);
    if (fields.contains(QStringLiteral("seconds")))
        object.insert(QStringLiteral("seconds"), double(durationMs / 1000));
    if (fields.contains(QStringLiteral("closeGame")))
        object.insert(QStringLiteral("closeGame"), closeGame);
    if (kind == Kind::SceneLines) {
        QJsonObject texts;
        for (auto it = sceneTexts.cbegin(); it != sceneTexts.cend(); ++it)
            texts.insert(it.key(), it.value());
        object.insert(QStringLiteral("texts"), texts);
    }
    return object;
}

QString WorldFault::detail() const
{
    switch (kind) {
    case Kind::BootHangs:
        return QStringLiteral("%1 start(s)").arg(count);
    case Kind::DeviceOffline:
        return durationMs > 0 ? QStringLiteral("%1 s").arg(durationMs / 1000) : QStringLiteral("until boot");
    case Kind::AdbHangs:
        return QStringLiteral("%1 command(s)").arg(count);
    case Kind::Popup:
        return QString::number(popup);
    case Kind::SceneLines:
        return sceneTexts.keys().join(QLatin1Char(' '));
    default:
        return QString();
    }
}
