#pragma once
// The system's known folders: the temporary folder (GetTempPathW: $TMPDIR or /tmp)
// and the user's local application-data folder (the XDG data home). Tests point them
// elsewhere through the environment or the seams below.
#include <QString>
#include <optional>

// The temporary folder, ending in '/'; empty when the system gives none.
QString GetTempPath();
void SetTempPathSource(std::optional<QString> folder);

// The user's local application-data folder, without a trailing '/'; empty when
// the system gives none.
QString GetLocalAppDataPath();
void SetLocalAppDataSource(std::optional<QString> folder);
