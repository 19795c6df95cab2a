#pragma once
// The page file keeps its temporary name (<prefix>_<n>.tmp), but the browser engine shows
// a file:// page ending in ".tmp" as plain text. It is shown through a second name that
// ends in ".html": a hard link beside it (a symbolic link would be resolved back to
// ".tmp"), or a copy where the folder takes no hard links.
#include <QString>

// <folder>/<name without its last extension>.html
QString PageLinkName(const QString& pageFile);

// Replaces whatever is at PageLinkName(pageFile) by a new link to the file as it is now
// (a whole-file save renames a new file over the old one, so an older link still shows
// the earlier page). False with the reason when neither a link nor a copy could be made.
bool MakePageLink(const QString& pageFile, QString& linkName, QString& error);

// A private copy (mode 0600) of the page file as it is now, in place of whatever was at
// "to". False with the reason, and no copy left, when it could not be made.
bool CopyPageFile(const QString& from, const QString& to, QString& error);

// Removes the link; nothing when it is not there.
void RemovePageLink(const QString& linkName);
