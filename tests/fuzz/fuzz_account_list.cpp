// The account list setting "GameAccts": "name|password" entries joined by "||".
#include "core/gameacct.h"
#include "core/properties.h"
#include "fuzzsupport.h"

namespace {
Properties *g_properties = nullptr;
}

void Fuzz::prepare()
{
    g_properties = new Properties(0);
    g_properties->buildGameAccts();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Fuzz::text(data, size);
    g_properties->setValue(QStringLiteral("GameAccts"), text, false);
    g_properties->updateGameAccts();
    const QList<GameAcct *> accts = g_properties->gameAccts();
    Fuzz::require(accts.size() == Properties::accountLimit(), "the list never changes the number of slots",
                  text);
    for (int i = 1; i < accts.size(); ++i)
        Fuzz::require(accts.at(i)->isValid() ==
                          (!accts.at(i)->name().isEmpty() && !accts.at(i)->password().isEmpty()),
                      "an account may be played exactly when it has a name and a password", text);
    return 0;
}
