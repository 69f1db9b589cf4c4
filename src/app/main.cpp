#include "app/programentry.h"
#include "platform/crashcapture.h"

int main(int argc, char **argv)
{
    CrashCapture::install();
    return ProgramEntry::run(argc, argv);
}
