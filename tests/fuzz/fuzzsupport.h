#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// What the fuzz targets share. Before the first input every target gets an application object,
// local 8-bit text as UTF-8, and a data root and program folder of its own for the whole run,
// removed at its end. A target checks the properties its parser promises with Fuzz::require, so
// libFuzzer keeps an input that breaks one as it keeps a crash.
// Qt's JSON parser leaks on a repeated member (tests/lsan.supp). A target that feeds it JSON
// records whole stacks at every allocation so the suppression can reach the parser's frames;
// the others keep the faster unwinding.
#define CORVID_FUZZ_FULL_MALLOC_STACKS()                                                                     \
    extern "C" const char *__asan_default_options()                                                          \
    {                                                                                                        \
        return "fast_unwind_on_malloc=0";                                                                    \
    }

namespace Fuzz {
// The target's own set-up, once, after the shared one; only a target that needs one defines it.
void prepare();
// The input as UTF-8 text; byte sequences that are no UTF-8 read as replacement characters.
QString text(const uint8_t *data, size_t size);
// The input's lines (split at "\n" only, so "\r" stays in the line).
QStringList lines(const uint8_t *data, size_t size);
// Stops the run with the property and the detail when the property does not hold.
void require(bool holds, const char *property, const QString &detail = QString());
} // namespace Fuzz
