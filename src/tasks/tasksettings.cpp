#include "tasks/tasksettings.h"

#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "runtime/gameboxcontent.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// The box run value holding the keys reported in this cycle.
const char kReported[] = "UnusableSettingsReported";
} // namespace

bool TaskSettings::readWhole(const QVariant &value, int *number)
{
    bool ok = false;
    int n = 0;
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
        n = value.toInt(&ok);
        ok = ok && value.toLongLong() == n;
        break;
    case QVariant::String:
    case QVariant::ByteArray:
        n = value.toString().trimmed().toInt(&ok, 10);
        break;
    default:
        break;
    }
    if (ok)
        *number = n;
    return ok;
}

bool TaskSettings::readSwitch(const QVariant &value, bool *on)
{
    if (value.type() == QVariant::Bool) {
        *on = value.toBool();
        return true;
    }
    if (value.type() != QVariant::String && value.type() != QVariant::ByteArray) {
        int number = -1;
        if (!readWhole(value, &number) || (number != 0 && number != 1))
            return false;
        *on = number == 1;
        return true;
    }
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        *on = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        *on = false;
        return true;
    }
    return false;
}

int TaskSettings::intValue(const QString &key) const
{
    return checked(key, true).toInt();
}

bool TaskSettings::boolValue(const QString &key) const
{
    return checked(key, false).toBool();
}

QVariant TaskSettings::checked(const QString &key, bool whole) const
{
    const QVariant stored = m_box->properties()->value(key);
    if (whole) {
        int number = 0;
        if (readWhole(stored, &number))
            return number;
    } else {
        bool on = false;
        if (readSwitch(stored, &on))
            return on;
    }
    const Configuration &configuration = Configuration::instance();
    const QVariant fallback =
        whole ? QVariant(configuration.defaultInt(key)) : QVariant(configuration.defaultBool(key));
    report(key, fallback);
    return fallback;
}

void TaskSettings::report(const QString &key, const QVariant &fallback) const
{
    reportOnce(key, QCoreApplication::translate("TaskSettings", "setting %1 is unusable, default %2 used")
                        .arg(key, fallback.toString()));
}

void TaskSettings::reportOnce(const QString &subject, const QString &line) const
{
    Properties *properties = m_box->properties();
    QStringList reported = properties->runValue(QLatin1String(kReported)).toStringList();
    if (reported.contains(subject))
        return;
    reported << subject;
    properties->setRunValue(QLatin1String(kReported), reported);
    m_box->logger()->logLevel1(line);
}

bool TaskSettings::choiceValue(const QString &key, int last, int *choice) const
{
    const int value = intValue(key);
    if (value >= 0 && value <= last) {
        *choice = value;
        return true;
    }
    reportOnce(key, QCoreApplication::translate("TaskSettings",
                                                "setting %1 is %2, beyond 0 to %3: its task left out")
                        .arg(key)
                        .arg(value)
                        .arg(last));
    return false;
}

void TaskSettings::startCycle() const
{
    m_box->properties()->setRunValue(QLatin1String(kReported), QStringList());
}
