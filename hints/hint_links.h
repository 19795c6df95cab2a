#pragma once
// What the links of a notice may do. A link target is a scheme, ":" and the rest. It
// may open an http, https or ftp address through the desktop's opener (as an address
// only, never the file of that name), open an existing document, start the mail
// composer ("mailto:" in the program's own form "recipient|subject|body|attachment|..."),
// ask the message centre ("cenwiad:") or call the procedure its creator passed
// ("proc:"). Anything else (programs, launchers, other schemes, web links that are no
// web address) gets the system beep and starts nothing.
#include <QString>
#include <functional>

// The system beep; a test replaces it (an empty function restores the real one).
void SygnalDzwiekowy();
void UstawSygnalDzwiekowy(std::function<void()> p_Sygnal);

// A target a link may hand to the desktop's opener as a document: an existing regular
// file without the exec bit whose type by its name (and by the name of the file a link
// points to) is a document's (PDF, office documents, images, plain text, CSV, XML), and
// whose content is a document's too, or only bytes of no kind of their own (an empty
// file, a zip or compound-file container): never a program, script, launcher, web page
// or SVG image, whatever the name says, nor XML that asks for a stylesheet (which a
// browser would run).
bool DokumentDoOtwarcia(const QString& p_Cel);

// Opens the desktop's mail composer with the recipient, the copies (";"-separated),
// subject, body and attachment paths (one per line); nothing is sent until the user
// sends it. Without a composer a warning box names the missing program. True when the
// composer started.
bool WyslijMailMAPI(const QString& Do, const QString& Temat, const QString& Tresc, const QString& DoWiadomosci,
                    const QString& Zalaczniki);
