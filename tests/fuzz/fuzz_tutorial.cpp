// The tutorial script from the remote data and the widget paths of its focus lines.
#include "core/servertexts.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    for (const ServerTexts::TutorialStep &step : ServerTexts::parseTutorial(text)) {
        Fuzz::require(step.argument == step.argument.trimmed(), "arguments are trimmed", text);
        if (step.kind != ServerTexts::TutorialStep::Focus)
            continue;
        const ServerTexts::FocusPath path = ServerTexts::parseFocusPath(step.argument);
        if (path.valid)
            Fuzz::require(path.tabWidget.startsWith(QLatin1String("tabWidget")) && !path.page.isEmpty() &&
                              (QStringLiteral("->") + path.page).contains(QLatin1String("->tab_")),
                          "only tab widgets and names of tab pages are taken", text);
    }
    return 0;
}
