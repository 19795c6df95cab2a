#pragma once
// The toolkit's label and popup menu: the platform's own, under the toolkit's class
// names. The menu carries what the button helpers read: the component it was popped
// up for, its horizontal alignment and a tag.
#include <QLabel>
#include <QMenu>
#include <QPointer>

class TQVLabel : public QLabel {
    Q_OBJECT
public:
    explicit TQVLabel(QWidget* parent = nullptr);
    TQVLabel(const QString& text, QWidget* parent = nullptr);
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TQVPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TQVPopupMenu(QWidget* parent = nullptr);

    QPointer<QWidget> PopupComponent;
    TPopupAlignment Alignment = paLeft;
    intptr_t Tag = 0;
};
