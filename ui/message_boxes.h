#pragma once
// Every message box of the system: a text, a dialog type and a set of buttons, and
// the answer of the button that closed the box. A host may answer instead of the box
// (PodmianaKomunikatu) or silence every box (TrybCichy); this program sets neither.
#include "platform/rtl/format.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <initializer_list>

enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// The set of buttons a box offers; they always stand in the order of these bits.
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons mbYes = 1u << 0;
constexpr TMsgDlgButtons mbNo = 1u << 1;
constexpr TMsgDlgButtons mbOK = 1u << 2;
constexpr TMsgDlgButtons mbCancel = 1u << 3;
constexpr TMsgDlgButtons mbAbort = 1u << 4;
constexpr TMsgDlgButtons mbRetry = 1u << 5;
constexpr TMsgDlgButtons mbIgnore = 1u << 6;
constexpr TMsgDlgButtons mbAll = 1u << 7;
constexpr TMsgDlgButtons mbNoToAll = 1u << 8;
constexpr TMsgDlgButtons mbYesToAll = 1u << 9;
constexpr TMsgDlgButtons mbHelp = 1u << 10;
constexpr TMsgDlgButtons mbClose = 1u << 11;

// Answers (the modal results of the original).
constexpr int32_t mrNone = 0;
constexpr int32_t mrOk = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrAbort = 3;
constexpr int32_t mrRetry = 4;
constexpr int32_t mrIgnore = 5;
constexpr int32_t mrYes = 6;
constexpr int32_t mrNo = 7;
constexpr int32_t mrClose = 8;
constexpr int32_t mrAll = 12;
constexpr int32_t mrNoToAll = 13;
constexpr int32_t mrYesToAll = 14;

using TFunKomunikat = int32_t (*)(const QString& Tekst, TMsgDlgType Typ, TMsgDlgButtons Przyciski,
                                  int32_t HelpCtx);

// Process-wide switches; atomic because any thread may ask for a box.
extern std::atomic<TFunKomunikat> PodmianaKomunikatu;
extern std::atomic<bool> TrybCichy;

// An OK box.
void Komunikat(const QString& Tekst, TMsgDlgType Typ);
// Format(Tekst, Args), then Komunikat.
void KomunikatFmt(const QString& Tekst, std::initializer_list<FormatArg> Args, TMsgDlgType Typ);
int32_t KomunikatPrzyciski(const QString& Tekst, TMsgDlgType Typ, TMsgDlgButtons Przyciski);
// The hook, else the silent answer, else a modal box on the UI thread. The text is
// plain text; "\r" breaks the line. Asked for on another thread, the box raises
// Exception instead of making widgets there.
int32_t KomunikatDlg(const QString& Tekst, TMsgDlgType Typ, TMsgDlgButtons Przyciski, int32_t HelpCtx);

// Waits (at most OproznijKlawiszeLimitMs) until the key (a Windows virtual-key code)
// is released, and drops the key events it leaves behind, so that a held key neither
// confirms the box nor reaches the window below it.
void OproznijKlawisze(int32_t Klawisz);
// Starts watching the keyboard for the held-key flush; a start-up step of the toolkit,
// run once the QApplication exists.
void InicjujKomunikaty();
void OproznijEnter();
constexpr int OproznijKlawiszeLimitMs = 2000;
