#pragma once
// Fault injection for the file service (platform/os/files.h): a disk with little room
// left, or a step that fails, for as long as the scope lives.
#include "platform/os/files.h"

#include <cerrno>
#include <memory>
#include <mutex>

namespace testsupport {

class FileFaultScope {
public:
    explicit FileFaultScope(TFileFaultSource source) { SetFileFaultSource(std::move(source)); }
    ~FileFaultScope() { SetFileFaultSource({}); }
    FileFaultScope(const FileFaultScope&) = delete;
    FileFaultScope& operator=(const FileFaultScope&) = delete;
};

// Writes fit until `room` bytes are used; then a write stops part way with ENOSPC, as on a
// full file system. Creating and removing files still works, as on a full disk.
inline TFileFaultSource DiskWithRoom(int64_t room)
{
    struct Budget {
        std::mutex lock;
        int64_t left;
    };
    auto budget = std::make_shared<Budget>();
    budget->left = room;
    return [budget](TFileStep step, const QString&, int64_t count) -> TFileFault {
        if (step != TFileStep::Write)
            return {};
        std::lock_guard guard(budget->lock);
        if (count <= budget->left) {
            budget->left -= count;
            return {};
        }
        const TFileFault fault {ENOSPC, budget->left};
        budget->left = 0;
        return fault;
    };
}

// The given step fails with the error, every time.
inline TFileFaultSource FailingStep(TFileStep failing, int error)
{
    return [failing, error](TFileStep step, const QString&, int64_t) -> TFileFault {
        return step == failing ? TFileFault {error, 0} : TFileFault {};
    };
}

} // namespace testsupport
