#include "app/programentry.h"
#include "platform/crashcapture.h"
#include "platform/memorypolicy.h"

int main(int argc, char **argv)
{
    CrashCapture::install();
    MemoryPolicy::apply();
    return ProgramEntry::run(argc, argv);
}
