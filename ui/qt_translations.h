#pragma once
// The platform's standard dialogs (files, printing, page setup) speak Polish beside the
// toolkit's Polish windows: Qt's own Polish catalogue (Debian's qt6-translations-l10n),
// and the few texts of the print dialog that catalogue leaves in English.

// Installs the translators (a unit step of the toolkit); nothing without a QApplication.
void InicjujTlumaczeniaQt();
void ZakonczTlumaczeniaQt();
// Whether Qt's catalogue is in place; without it (not installed) the dialogs keep their
// English texts.
bool TlumaczeniaQtWczytane();
