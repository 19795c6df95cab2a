#include "foundation/data_module_registry.h"

#include "platform/rtl/ascii_text.h"

#include <algorithm>

TQVDataModuleManager* DataModuleManager = nullptr;

TAVRIX_DEFINE_CLASS(TQVDataModuleManager, "QVDataModuleManager")

namespace {

std::mutex RegistryUnitLock;
int RegistryUnitReferences = 0;

} // namespace

void TDataModuleThreadList::Add(TDataModule* module)
{
    std::lock_guard guard(FLock);
    if (std::find(FItems.begin(), FItems.end(), module) == FItems.end())
        FItems.push_back(module);
}

void TDataModuleThreadList::Remove(TDataModule* module)
{
    std::lock_guard guard(FLock);
    const auto found = std::find(FItems.begin(), FItems.end(), module);
    if (found != FItems.end())
        FItems.erase(found);
}

int32_t TDataModuleThreadList::Count() const
{
    std::lock_guard guard(FLock);
    return static_cast<int32_t>(FItems.size());
}

std::vector<TDataModule*> TDataModuleThreadList::Items() const
{
    std::lock_guard guard(FLock);
    return FItems;
}

TDataModule* TDataModuleThreadList::FindByName(const QString& name) const
{
    std::lock_guard guard(FLock);
    for (TDataModule* module : FItems)
        if (SameText(module->Name(), name))
            return module;
    return nullptr;
}

TQVDataModuleManager::TQVDataModuleManager() : FListaDM(new TDataModuleThreadList)
{
    std::unique_lock guard(GlobalNameSpace());
    FOldAddDataModule = AddDataModule;
    FOldRemoveDataModule = RemoveDataModule;
    AddDataModule = [this](TDataModule* module) { AddDataModuleHandler(module); };
    RemoveDataModule = [this](TDataModule* module) { RemoveDataModuleHandler(module); };
}

TQVDataModuleManager::~TQVDataModuleManager()
{
    {
        std::unique_lock guard(GlobalNameSpace());
        AddDataModule = FOldAddDataModule;
        RemoveDataModule = FOldRemoveDataModule;
    }
    delete FListaDM;
}

void TQVDataModuleManager::AddDataModuleHandler(TDataModule* module)
{
    FListaDM->Add(module);
}

void TQVDataModuleManager::RemoveDataModuleHandler(TDataModule* module)
{
    FListaDM->Remove(module);
}

TDataModule* TQVDataModuleManager::FindDataModule(const QString& name) const
{
    return FListaDM->FindByName(name);
}

TDataModule* FindGlobalDataModule(const QString& name)
{
    return DataModuleManager ? DataModuleManager->FindDataModule(name) : nullptr;
}

void InicjujRejestrModulowDanych()
{
    std::lock_guard guard(RegistryUnitLock);
    if (RegistryUnitReferences++ > 0)
        return;
    DataModuleManager = new TQVDataModuleManager;
    RegisterFindGlobalComponentProc(&FindGlobalDataModule);
}

void ZakonczRejestrModulowDanych()
{
    std::lock_guard guard(RegistryUnitLock);
    if (RegistryUnitReferences == 0 || --RegistryUnitReferences > 0)
        return;
    UnRegisterFindGlobalComponentProc(&FindGlobalDataModule);
    FreeAndNil(DataModuleManager);
}
