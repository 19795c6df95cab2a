/*
 * A line edit whose length limit, colours and keys follow the toolkit's rules. A validator refuses
 * typed or pasted text that would pass MaxLength, and each text change also cuts the text with
 * UtnijTekst. After the cut, OnChange runs, then the background is recoloured from the requirement
 * option. keyPressEvent gives OnKeyDown the first chance at a key. It then turns arrows, Enter,
 * Insert and Ctrl+D into neighbour moves, a button click or a date insertion, and hands every
 * other key to QLineEdit.
 */
#include "ui/qv_edit.h"

#include "ui/date_picker.h"
#include "ui/qv_bit_btn.h"

#include <QKeyEvent>
#include <QValidator>

// Shared by every edit; keyPressEvent reads it to swallow a key and resets it at the end of each
// key.
bool PomijajZnak = false;

namespace {

constexpr TColor KolorWymagany = 0x008080FF; // light red
constexpr TColor KolorZabronionyTekst = 0x00808080;

// Typing or pasting past the limit is refused as a whole, as the system's edit does,
// instead of Qt's cut, which may fall between the halves of a surrogate pair.
class TLimitDlugosci : public QValidator {
public:
    // The edit is the validator's parent, so the validator is freed with it; QObject needs a
    // non-const parent, hence the cast.
    TLimitDlugosci(const TQVEdit* edit) : QValidator(const_cast<TQVEdit*>(edit)), FEdit(edit) {}
    State validate(QString& input, int&) const override
    {
        const int32_t limit = FEdit->MaxLength();
        // A limit of 0 accepts anything. With limit 5, a result of 6 UTF-16 units is Invalid, so
        // the whole keystroke or paste is dropped and the text stays as it was.
        return limit > 0 && input.size() > limit ? Invalid : Acceptable;
    }

private:
    const TQVEdit* FEdit;
};

} // namespace

QString UtnijTekst(const QString& text, int32_t maxLength)
{
    // Past this test text.size() > maxLength, so text.at(cut) below is in range.
    if (maxLength <= 0 || text.size() <= maxLength)
        return text;
    int32_t cut = maxLength;
    // With maxLength 3 and the text "ab" followed by one surrogate pair (4 units), at(2) is high
    // and at(3) is low, so cut becomes 2 and the result is "ab".
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut);
}

TQVEdit::TQVEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TLimitDlugosci(this));
    // textChanged also fires for text set in code, so assigned text is cut and recoloured as typed
    // text is.
    connect(this, &QLineEdit::textChanged, this, [this] { TekstZmieniony(); });
}

TQVEdit::~TQVEdit() = default;

void TQVEdit::SetAlignment(TAlignment value)
{
    FAlignment = value;
    const Qt::Alignment horizontal =
        value == taRightJustify ? Qt::AlignRight : value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // Only the horizontal part varies; the text always stays vertically centred.
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TQVEdit::SetPrzycisk(TQVBitBtn* button)
{
    FPrzycisk = button;
    // A right neighbour set earlier is kept.
    if (!Prawo())
        SetPrawo(button);
}

void TQVEdit::SetWymagalnosc(TOpcjaWymagalnosci value)
{
    // An unchanged option skips the recolouring.
    if (value == FWymagalnosc)
        return;
    FWymagalnosc = value;
    UstawKoloryWymagalnosci();
}

bool TQVEdit::CzyPusty() const { return text().isEmpty(); }

void TQVEdit::SetColor(TColor color)
{
    FColor = color;
    StosujKolory();
    // The defaults follow only colours set outside the required and forbidden states, so the state
    // colours that UstawKoloryWymagalnosci sets never become defaults to return to.
    if (FWymagalnosc != wWymagane && FWymagalnosc != wZabronione)
        FDefColor = color;
}

void TQVEdit::SetFontColor(TColor color)
{
    FFontColor = color;
    StosujKolory();
    if (FWymagalnosc != wWymagane && FWymagalnosc != wZabronione)
        FDefFontColor = color;
}

void TQVEdit::StosujKolory()
{
    // The disabled look stays the style's own.
    QPalette p = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, TColorToQColor(FColor));
        p.setColor(group, QPalette::Text, TColorToQColor(FFontColor));
    }
    setPalette(p);
}

void TQVEdit::SetMaxLength(int32_t value)
{
    // Negative values become 0, which means no limit; the text already in the field is cut to the
    // new limit.
    FMaxLength = value < 0 ? 0 : value;
    const QString cut = UtnijTekst(text(), FMaxLength);
    if (cut.size() != text().size())
        setText(cut);
}

void TQVEdit::UstawRozmiarPola(int16_t IleZnakow)
{
    // -5 sets a limit of 5 and keeps the width; 10 sets a limit of 10 and a width of 10*7+8 = 78.
    SetMaxLength(IleZnakow < 0 ? -int32_t(IleZnakow) : IleZnakow);
    if (IleZnakow > 0)
        resize(IleZnakow * 7 + 8, height());
}

void TQVEdit::TekstZmieniony()
{
    // The setText below emits textChanged again; the inner call returns here, so OnChange runs
    // once, after the cut.
    if (FTrwaZmianaTekstu)
        return;
    FTrwaZmianaTekstu = true;
    const QString cut = UtnijTekst(text(), FMaxLength);
    if (cut.size() != text().size())
        setText(cut);
    FTrwaZmianaTekstu = false;
    if (OnChange)
        OnChange(this);
    UstawKoloryWymagalnosci();
}

void TQVEdit::UstawKoloryWymagalnosci()
{
    // Read-only edits keep whatever colours they have.
    if (isReadOnly())
        return;
    if (KolorujWymagalnosc) {
        switch (FWymagalnosc) {
        case wBrak:
            SetColor(FDefColor);
            SetFontColor(FDefFontColor);
            break;
        case wWymagane:
            // An empty required field shows KolorWymagany; once filled it returns to the default
            // background.
            SetColor(CzyPusty() ? KolorWymagany : FDefColor);
            SetFontColor(FDefFontColor);
            break;
        case wZabronione:
            SetColor(cl3DLight);
            SetFontColor(KolorZabronionyTekst);
            break;
        }
    } else {
        // With the colouring off, only the background goes back to its default; the font colour is
        // left.
        SetColor(FDefColor);
    }
    update();
}

void TQVEdit::WstawDateZKalendarza()
{
    // The picker opens on today, with no caption and no limits; the chosen date takes
    // the place of the selection.
    QString dateText;
    // Nothing is inserted unless WybierzDateTekst returns true.
    if (WybierzDateTekst(dateText))
        insert(dateText);
}

void TQVEdit::keyPressEvent(QKeyEvent* event)
{
    uint16_t key = VirtualKeyOf(*event);
    const TShiftState shift = ShiftStateOf(*event);
    OstKlawisz = key;
    // OnKeyDown may change key; the switch acts on the key it leaves, and a key it zeroed counts
    // as taken.
    const uint16_t arrived = key;
    if (OnKeyDown && key != 0)
        OnKeyDown(this, key, shift);
    bool taken = arrived != 0 && key == 0;
    switch (key) {
    case VK_UP:
        PrzejdzDoSasiada(this, KierunekGora);
        taken = true;
        break;
    case VK_DOWN:
        PrzejdzDoSasiada(this, KierunekDol);
        taken = true;
        break;
    case VK_LEFT:
        // Left leaves the field with Ctrl held, or with no modifier when the caret is at position
        // 0 and nothing is selected; otherwise it edits as usual.
        if (shift == ssCtrl || (shift == 0 && cursorPosition() == 0 && !hasSelectedText())) {
            PrzejdzDoSasiada(this, KierunekLewo);
            taken = true;
        }
        break;
    case VK_RIGHT:
        if (shift == ssCtrl || (shift == 0 && cursorPosition() == text().size() && !hasSelectedText())) {
            PrzejdzDoSasiada(this, KierunekPrawo);
            taken = true;
        }
        break;
    case VK_RETURN:
        PrzejdzDoSasiada(this, KierunekNastepny);
        taken = true;
        break;
    case VK_INSERT:
        // Insert clicks only a focusable button that has a handler; the edit is passed as the
        // sender.
        if (shift == 0 && FPrzycisk && MozeMiecFokus(FPrzycisk) && FPrzycisk->OnClick) {
            FPrzycisk->OnClick(this);
            taken = true;
        }
        break;
    case 'D':
        // Ctrl+D is taken even in a read-only field, where no picker opens.
        if (shift == ssCtrl) {
            PomijajZnak = true;
            if (!isReadOnly())
                WstawDateZKalendarza();
            taken = true;
        }
        break;
    default:
        break;
    }
    // Qt delivers the character with its key: a taken key and the key after Ctrl+D
    // type nothing.
    if (taken || PomijajZnak)
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
    PomijajZnak = false;
}
