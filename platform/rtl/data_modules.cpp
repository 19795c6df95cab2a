#include "platform/rtl/data_modules.h"

#include <algorithm>
#include <mutex>
#include <vector>

TDataModuleNotify AddDataModule;
TDataModuleNotify RemoveDataModule;

namespace {

std::mutex& FindProcsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<TFindGlobalComponent>& FindProcs()
{
    static std::vector<TFindGlobalComponent> procs;
    return procs;
}

TDataModuleNotify CurrentNotify(const TDataModuleNotify& notify)
{
    std::shared_lock guard(GlobalNameSpace());
    return notify;
}

} // namespace

std::shared_mutex& GlobalNameSpace()
{
    static std::shared_mutex lock;
    return lock;
}

void RegisterFindGlobalComponentProc(TFindGlobalComponent proc)
{
    std::lock_guard guard(FindProcsLock());
    if (std::find(FindProcs().begin(), FindProcs().end(), proc) == FindProcs().end())
        FindProcs().push_back(proc);
}

void UnRegisterFindGlobalComponentProc(TFindGlobalComponent proc)
{
    std::lock_guard guard(FindProcsLock());
    std::erase(FindProcs(), proc);
}

TDataModule* FindGlobalComponent(const QString& name)
{
    std::vector<TFindGlobalComponent> procs;
    {
        std::lock_guard guard(FindProcsLock());
        procs = FindProcs();
    }
    for (TFindGlobalComponent proc : procs)
        if (TDataModule* found = proc(name))
            return found;
    return nullptr;
}

TAVRIX_DEFINE_CLASS(TDataModule, "Classes")

TDataModule::TDataModule(const QString& name) : FName(name)
{
    if (const TDataModuleNotify notify = CurrentNotify(AddDataModule))
        notify(this);
}

TDataModule::~TDataModule()
{
    if (const TDataModuleNotify notify = CurrentNotify(RemoveDataModule))
        notify(this);
}
