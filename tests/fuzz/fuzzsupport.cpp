#include "fuzzsupport.h"

#include "platform/localencoding.h"
#include "support/tempdataroot.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "corvid_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static TempDataRoot dataRoot;
    initLocal8Bit();
    Fuzz::prepare();
    return 0;
}

namespace Fuzz {
__attribute__((weak)) void prepare() {}

QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
}

QStringList lines(const uint8_t *data, size_t size)
{
    return text(data, size).split(QLatin1Char('\n'));
}

void require(bool holds, const char *property, const QString &detail)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property broken: %s\n%s\n", property, qUtf8Printable(detail));
    std::abort();
}
} // namespace Fuzz
