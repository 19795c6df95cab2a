/*
 * Constructors only pass their arguments on to the Qt base classes.
 */
#include "ui/unicode_ctrls.h"

TQVLabel::TQVLabel(QWidget* parent) : QLabel(parent) {}

TQVLabel::TQVLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

TQVPopupMenu::TQVPopupMenu(QWidget* parent) : QMenu(parent) {}
