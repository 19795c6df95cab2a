#pragma once
// The application object of the toolkit: it holds the main form, offers every key to
// the form of the focused control first (key preview), records which window was
// activated last (the working window's order) and runs the idle step of the forms.
// Created by the forms unit's start-up (InicjujFormatki) once the QApplication exists.
#include <QObject>
#include <QPointer>

class QWidget;

class TApplication : public QObject {
    Q_OBJECT
public:
    TApplication();
    ~TApplication() override;

    QWidget* MainForm() const { return FMainForm; }
    void SetMainForm(QWidget* p_Form) { FMainForm = p_Form; }
    // The idle step now: every shown toolkit form updates its actions.
    void DoActionIdle();

protected:
    bool eventFilter(QObject* p_Obiekt, QEvent* p_Event) override;

private:
    QPointer<QWidget> FMainForm;
    bool FWBezczynnosci = false;
};

// nullptr outside the toolkit's lifetime.
TApplication* Application();
void UtworzAplikacje();
void ZwolnijAplikacje();
