#pragma once
// The process-wide registry of data modules: it takes over the platform's data-module
// add and remove notifications (the replaced ones are not called) and answers the
// platform's name lookups of global components.
#include "platform/rtl/data_modules.h"

#include <mutex>
#include <vector>

// A list of data modules that locks itself for every operation.
class TDataModuleThreadList {
public:
    void Add(TDataModule* module);     // a module already listed is not added again
    void Remove(TDataModule* module);
    int32_t Count() const;
    std::vector<TDataModule*> Items() const;
    // The first module whose name equals name without regard to ASCII letter case.
    TDataModule* FindByName(const QString& name) const;

private:
    mutable std::mutex FLock;
    std::vector<TDataModule*> FItems;
};

class TQVDataModuleManager : public TObject {
    TAVRIX_CLASS(TQVDataModuleManager, TObject)
public:
    // Keeps the current notifications and puts its own handlers in their place.
    TQVDataModuleManager();
    // Puts the kept notifications back.
    ~TQVDataModuleManager() override;

    TDataModuleThreadList* QVDataModuleList() const { return FListaDM; }

    void AddDataModuleHandler(TDataModule* module);
    void RemoveDataModuleHandler(TDataModule* module);
    TDataModule* FindDataModule(const QString& name) const;

private:
    TDataModuleNotify FOldAddDataModule;
    TDataModuleNotify FOldRemoveDataModule;
    TDataModuleThreadList* FListaDM;
};

extern TQVDataModuleManager* DataModuleManager;

// The lookup registered with the platform: asks DataModuleManager (nullptr without it).
TDataModule* FindGlobalDataModule(const QString& name);

// The unit's start-up and finalization, guarded by a reference count.
void InicjujRejestrModulowDanych();
void ZakonczRejestrModulowDanych();
