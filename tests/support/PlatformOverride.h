// Replaces entries of the module's platform call table for one scope: the
// whole table as it stood is kept on entry and put back on exit, whatever
// the test replaced in between, and also when it ends on a fatal failure.
//
//     qltest::PlatformOverride platform;
//     g_next = platform.Saved();          // what a hook passes on to
//     platform.Table().loadLibrary = CountingLoad;
//
// Overrides nest: an inner one saves (and its hooks pass on to) the table
// that the outer one set up.
#ifndef QLCPU_TESTS_SUPPORT_PLATFORMOVERRIDE_H
#define QLCPU_TESTS_SUPPORT_PLATFORMOVERRIDE_H

#include "platform/Platform.h"

namespace qltest {

class PlatformOverride {
public:
    PlatformOverride() : saved_(ql::platform::Current()) {}
    ~PlatformOverride() { ql::platform::Current() = saved_; }
    PlatformOverride(const PlatformOverride&) = delete;
    PlatformOverride& operator=(const PlatformOverride&) = delete;

    // The table the module uses, to replace entries of.
    ql::platform::Calls& Table() { return ql::platform::Current(); }
    // The table as it was on entry.
    const ql::platform::Calls& Saved() const { return saved_; }

private:
    const ql::platform::Calls saved_;
};

} // namespace qltest

#endif
