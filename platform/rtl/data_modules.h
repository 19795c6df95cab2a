#pragma once
// The run-time library's data modules as far as the library touches them: a data
// module has a name and announces its creation and destruction through two
// process-wide notifications; the platform keeps a list of lookups that find global
// components by name. The notifications are swapped only under the global
// name-space lock.
#include "platform/rtl/object.h"

#include <QString>
#include <functional>
#include <shared_mutex>

class TDataModule;

using TDataModuleNotify = std::function<void(TDataModule* dataModule)>;
using TFindGlobalComponent = TDataModule* (*)(const QString& name);

// Called by every data module after its creation / before its destruction, when set.
extern TDataModuleNotify AddDataModule;
extern TDataModuleNotify RemoveDataModule;

// The global name-space lock: held for writing while the notifications are replaced.
std::shared_mutex& GlobalNameSpace();

void RegisterFindGlobalComponentProc(TFindGlobalComponent proc);
void UnRegisterFindGlobalComponentProc(TFindGlobalComponent proc);
// Asks the registered lookups in order; the first answer wins, else nullptr.
TDataModule* FindGlobalComponent(const QString& name);

class TDataModule : public TObject {
    TAVRIX_CLASS(TDataModule, TObject)
public:
    explicit TDataModule(const QString& name);
    ~TDataModule() override;

    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

private:
    QString FName;
};
