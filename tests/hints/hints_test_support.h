#pragma once
// Shared helpers of the notice window's tests: an active main window as the program
// has, the live notices, a fake tick, and a clean state after every case (hooks, seams
// and switches back as the program leaves them).
#include "hints/hint_controller.h"
#include "hints/hint_links.h"
#include "hints/hint_window.h"
#include "platform/os/mail.h"
#include "platform/os/process_info.h"
#include "platform/os/shell.h"
#include "ui/gui_functions.h"
#include "ui/message_boxes.h"
#include "ui/transparency.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace hintstest {

// Standard notice arguments.
constexpr int32_t Dolny = -2;
constexpr int32_t BezFlag = -1;

inline void UsunOdroczone()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline std::vector<TOknoPodpowiedzi*> Widoczne()
{
    std::vector<TOknoPodpowiedzi*> okna;
    for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
        if (o->isVisible())
            okna.push_back(o);
    return okna;
}

inline TOknoPodpowiedzi* Ostatnie()
{
    const auto okna = TOknoPodpowiedzi::OknaPodpowiedzi();
    return okna.empty() ? nullptr : okna.back();
}

// A tick the case sets by hand.
struct TZegarTestowy {
    uint32_t Teraz = 1000;
    TZegarTestowy()
    {
        SetTickCountSource([this] { return Teraz; });
    }
    ~TZegarTestowy() { SetTickCountSource(nullptr); }
};

class THintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No fades unless a case asks for them: the display time starts at once.
        FWarstwy = WarstwyDostepne;
        WarstwyDostepne = false;
        FGlowne = std::make_unique<QWidget>();
        FGlowne->setObjectName(QStringLiteral("Glowne"));
        FGlowne->resize(640, 480);
        FGlowne->show();
        QApplication::setActiveWindow(FGlowne.get());
    }

    void TearDown() override
    {
        for (TOknoPodpowiedzi* o : TOknoPodpowiedzi::OknaPodpowiedzi())
            delete o;
        UsunOdroczone();
        while (UzyciaKontroleraPodpowiedzi() > 0)
            UzyjKontroleraPodpowiedzi(false);
        HistoriaPodpowiedzi = nullptr;
        PrzejmijPodpowiedz = nullptr;
        KopiaPodpowiedzi = nullptr;
        PrzekierowaniePodpowiedzi = nullptr;
        UkrywaniePodpowiedzi = nullptr;
        CentrumWiadomosci = nullptr;
        BezPodpowiedzi = false;
        ZbierajPodpowiedzi = false;
        PodmianaKomunikatu = nullptr;
        GlebokoscUpdateActions = 0;
        WarstwyDostepne = FWarstwy;
        SetShellLauncher(nullptr);
        SetMailComposerPath(std::nullopt);
        UstawSygnalDzwiekowy(nullptr);
        FGlowne.reset();
    }

    // A notice shown on the main thread, the last one made.
    TOknoPodpowiedzi* Pokaz(const QString& p_Tekst, const QString& p_Kod = QString(), int32_t p_Flagi = BezFlag,
                            int32_t p_Czas = 20, int32_t p_X = Dolny, int32_t p_Y = Dolny,
                            const TProcLinkOnClick& p_Proc = nullptr, int32_t p_Szer = -1)
    {
        PokazPodpowiedz(p_Tekst, p_Szer, p_Kod, p_X, p_Y, p_Czas, p_Flagi, p_Proc);
        return Ostatnie();
    }

    std::unique_ptr<QWidget> FGlowne;
    bool FWarstwy = false;
};

} // namespace hintstest
