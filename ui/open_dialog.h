#pragma once
// The file-open dialog over QFileDialog, with the filter in the "desc|m1;m2|..." form
// and a 1-based FilterIndex. With a data-type identifier and a message centre in the
// class kernel, the dialog asks the installed modules for their import formats, offers
// them, preselects the remembered one and remembers the user's choice.
#include "platform/rtl/interfaces.h"
#include "platform/rtl/object.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFileDialog;
class QWidget;
class TListaFormatowZapisu;

// The receiving side of the message centre. Results: 0 not taken, 1 taken, 2 taken but
// failed.
class IOdbiorcaWiad : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{0937DC6D-DF2E-4985-99BD-566C3FAE8159}")
    virtual int32_t OdbierzWiadomosc(const QString& p_Nazwa, const QByteArray& p_Dane, IInterface* p_Nadawca) = 0;
};

// The message centre as the dialog uses it: a message goes to the modules, which answer
// the receiver at once.
class ICentrumWiad : public virtual IInterface {
public:
    TAVRIX_INTERFACE_ID("{26AD02FF-99DB-475F-B0C3-EAB97E45ED69}")
    virtual int32_t WyslijWiadomosc(const QString& p_Nazwa, const QString& p_Dane, IOdbiorcaWiad* p_Odbiorca) = 0;
};

// "desc|m1;m2|desc2|m3" -> {"desc (m1 m2)", "desc2 (m3)"}; a last description without
// masks is left out.
QStringList FiltryQt(const QString& p_Filter);
// The filter a 1-based index selects: 0-based position, the first filter when the index
// is outside 1..p_Ile.
int32_t PozycjaFiltra(int32_t p_FilterIndex, int32_t p_Ile);

class TQVOpenDialog : public QObject, public TNoRefCountObject, public IOdbiorcaWiad {
    Q_OBJECT
public:
    explicit TQVOpenDialog(QObject* parent = nullptr);
    ~TQVOpenDialog() override;

    int32_t QueryInterface(const TGUID& iid, void** obj) override;

    QString Filter;
    int32_t FilterIndex = 1;
    // Added to a name typed without an extension ("xml" or ".xml").
    QString DefaultExt;
    QString FileName;
    QStringList Files;
    QString InitialDir;
    QString Title;

    QString IDTypuDanych;
    QString DefIDFormatu;
    // (Sender, data as text)
    std::function<void(QObject* Sender, const QString& Dane)> OnDaneGotowe;

    // Created on first use, owned by the dialog.
    TListaFormatowZapisu* ListaFormatow();
    // Description/mask pairs in Filter, less one when a later line is exactly "*.*".
    int32_t IleDefFormatow() const;
    // Shows the dialog (with the format negotiation when IDTypuDanych is set and a
    // message centre exists); true when the user chose a file.
    bool Execute(QWidget* p_Wlasciciel = nullptr);
    void DefImportDanych(const QString& NazwaPliku);
    int32_t OdbierzWiadomosc(const QString& p_Nazwa, const QByteArray& p_Dane, IInterface* p_Nadawca) override;

    // The platform dialog, set up from the properties; the caller shows it. Every call
    // sets it up afresh.
    QFileDialog* PrzygotujDialog(QWidget* p_Wlasciciel = nullptr);
    // Reads the choice back from the dialog; true when it was accepted.
    bool PrzejmijWynik();

protected:
    // Shows the prepared dialog and answers its result (modal; tests drive it).
    virtual int PokazDialog(QFileDialog* p_Dialog);

private:
    bool WykonajDialog(QWidget* p_Wlasciciel);

    QPointer<QFileDialog> FDialog;
    TObjectPtr<TListaFormatowZapisu> FListaFormatow;
};
