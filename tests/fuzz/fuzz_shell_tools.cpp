// The Windows command texts the program runs and the argument text of a quoted adb command.
#include "fuzzsupport.h"
#include "platform/shelltools.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);

    const QStringList parts = ShellTools::splitArguments(text);
    static const QRegularExpression grouping(QStringLiteral("[\"'\\\\]"));
    if (!text.contains(grouping))
        Fuzz::require(parts == text.split(QLatin1Char(' '), Qt::SkipEmptyParts),
                      "text without quotes or backslashes splits at its blanks", text);

    // taskkill and a quoted program would end or start real processes of this machine: only the
    // commands that read the process and socket tables are run.
    static const QRegularExpression acting(QStringLiteral("^(taskkill|\")"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!text.trimmed().contains(acting))
        ShellTools::run(text, 1000);
    ShellTools::findstr(text, text.section(QLatin1Char('\n'), 0, 0));
    return 0;
}
