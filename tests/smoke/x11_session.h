#pragma once
// An X server (Xvfb, on a display it picks itself) with a window manager (openbox) for
// the smoke tests that need a real desktop, and an observer: a connection of its own
// that reads what the window manager publishes (managed windows in stacking order, the
// active window, a window's state) and plays the user's pointer through XTEST.
//
// Waits end on the manager's answer (a property it sets, a window it stacks) or on Qt
// having handled an event, never on a time: the deadline only keeps a broken session
// from hanging the suite.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace x11test {

// The X server and the window manager live as long as this object.
class TSesjaX {
public:
    // Empty when the session runs; else why not. BrakProgramow: only the programs are missing.
    QString Uruchom(bool& p_BrakProgramow)
    {
        p_BrakProgramow = false;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            p_BrakProgramow = true;
            return QStringLiteral("Xvfb or openbox is not installed (scripts/install-deps.sh installs both)");
        }
        // -displayfd: the server takes a display no other server holds (tests run in
        // parallel). -noreset: a server resets when its last client leaves, and turns away
        // a client that connects meanwhile.
        // Both end with the test program, even when it is killed (a test over its time).
        for (QProcess* p : {&FSerwer, &FManager})
            p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        FSerwer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                             QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!FSerwer.waitForStarted(10000))
            return QStringLiteral("Xvfb did not start");
        // The display number comes on the descriptor once the server accepts clients.
        QByteArray numer;
        while (!numer.contains('\n') && FSerwer.state() == QProcess::Running && FSerwer.waitForReadyRead(30000))
            numer += FSerwer.readAllStandardOutput();
        if (!numer.contains('\n'))
            return QStringLiteral("Xvfb gave no display");
        qputenv("DISPLAY", ':' + numer.trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.start(openbox, {QStringLiteral("--sm-disable")});
        if (!FManager.waitForStarted(10000))
            return QStringLiteral("openbox did not start");
        return QString();
    }

    ~TSesjaX()
    {
        for (QProcess* p : {&FManager, &FSerwer})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
    }

private:
    QProcess FSerwer;
    QProcess FManager;
};

// Counts the property changes of one atom as Qt's own connection handles them: Qt has
// handled every event the server sent it before such a change.
class TZnacznikQt : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& p_Typ, void* p_Zdarzenie, qintptr*) override
    {
        if (p_Typ == "xcb_generic_event_t") {
            const auto* e = static_cast<const xcb_generic_event_t*>(p_Zdarzenie);
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == Atom)
                ++Widziane;
        }
        return false;
    }
    xcb_atom_t Atom = XCB_ATOM_NONE;
    int Widziane = 0;
};

// Another client of the X server: it watches the root window and acts as the user or
// as another program.
class TObserwator {
public:
    TObserwator() : c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c))
            return;
        korzen = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t maska = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, korzen, XCB_CW_EVENT_MASK, &maska);
        xcb_flush(c);
    }
    ~TObserwator()
    {
        if (FZnacznikWlaczony && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(&FZnacznik);
        xcb_disconnect(c);
    }

    bool Polaczony() const { return !xcb_connection_has_error(c); }

    xcb_atom_t Atom(const char* p_Nazwa)
    {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(p_Nazwa)), p_Nazwa), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    // 32-bit items of a property.
    std::vector<uint32_t> Wlasciwosc(xcb_window_t p_Okno, const char* p_Nazwa, xcb_atom_t p_Typ)
    {
        std::vector<uint32_t> wynik;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, p_Okno, Atom(p_Nazwa), p_Typ, 0, 4096), nullptr);
        if (r && r->format == 32) {
            const auto* dane = static_cast<const uint32_t*>(xcb_get_property_value(r));
            wynik.assign(dane, dane + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        return wynik;
    }

    // The manager runs: it has published what it supports.
    bool MenedzerGotowy() { return !Wlasciwosc(korzen, "_NET_SUPPORTED", XCB_ATOM_ATOM).empty(); }
    // The manager takes windows: a probe window of this client has been managed. A
    // manager still starting up may drop the first map requests it gets (the reason a
    // program's first window can stay unmapped), so the probe asks again while it has
    // no answer; the program's own windows come only after.
    bool MenedzerPrzyjmujeOkna(int p_Ms = 30000)
    {
        const xcb_window_t proba = NoweOkno(QRect(0, 0, 10, 10));
        QElapsedTimer t;
        t.start();
        qint64 ostatnia = 0;
        bool przyjete = false;
        while (!(przyjete = Zmapowane(proba) && Pozycja(proba) >= 0) && t.elapsed() < p_Ms) {
            Odczekaj();
            if (t.elapsed() - ostatnia > 500) {
                ostatnia = t.elapsed();
                xcb_unmap_window(c, proba);
                xcb_map_window(c, proba);
                xcb_flush(c);
            }
        }
        xcb_destroy_window(c, proba);
        xcb_flush(c);
        while (Pozycja(proba) >= 0 && t.elapsed() < p_Ms)
            Odczekaj();
        return przyjete;
    }
    // Managed client windows, bottom first.
    std::vector<uint32_t> Stos() { return Wlasciwosc(korzen, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW); }
    xcb_window_t Aktywne()
    {
        const auto w = Wlasciwosc(korzen, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        return w.empty() ? xcb_window_t(XCB_WINDOW_NONE) : w.front();
    }
    // The manager has mapped the window (its WM_STATE is NormalState).
    bool Zmapowane(xcb_window_t p_Okno)
    {
        const auto stan = Wlasciwosc(p_Okno, "WM_STATE", Atom("WM_STATE"));
        return !stan.empty() && stan.front() == 1;
    }
    bool MaStan(xcb_window_t p_Okno, const char* p_Stan)
    {
        const xcb_atom_t a = Atom(p_Stan);
        for (uint32_t s : Wlasciwosc(p_Okno, "_NET_WM_STATE", XCB_ATOM_ATOM))
            if (s == a)
                return true;
        return false;
    }
    // Index in the stacking order, -1 when not managed.
    int Pozycja(xcb_window_t p_Okno)
    {
        const auto stos = Stos();
        for (size_t i = 0; i < stos.size(); ++i)
            if (stos[i] == p_Okno)
                return int(i);
        return -1;
    }
    // The rectangle of the manager's frame round the window on the root; empty until the
    // manager has published the frame's extents.
    QRect Ramka(xcb_window_t p_Okno)
    {
        const auto e = Wlasciwosc(p_Okno, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (e.size() != 4)
            return QRect();
        return Geometria(p_Okno).adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }
    // The window's rectangle on the root.
    QRect Geometria(xcb_window_t p_Okno)
    {
        QRect wynik;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, p_Okno), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, p_Okno, korzen, 0, 0), nullptr);
        if (g && t)
            wynik = QRect(t->dst_x, t->dst_y, g->width, g->height);
        free(g);
        free(t);
        return wynik;
    }

    // A top-level window of this client: another program's.
    xcb_window_t NoweOkno(const QRect& p_Gdzie)
    {
        const xcb_screen_t* ekran = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t wartosci[] = {ekran->white_pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, korzen, int16_t(p_Gdzie.x()), int16_t(p_Gdzie.y()),
                          uint16_t(p_Gdzie.width()), uint16_t(p_Gdzie.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          ekran->root_visual, XCB_CW_BACK_PIXEL, wartosci);
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }
    // Asks the manager to add a state to the window or take it off, as a pager does.
    void UstawStan(xcb_window_t p_Okno, const char* p_Stan, bool p_Wlacz)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = p_Okno;
        e.type = Atom("_NET_WM_STATE");
        e.data.data32[0] = p_Wlacz ? 1 : 0;
        e.data.data32[1] = Atom(p_Stan);
        e.data.data32[3] = 2;
        xcb_send_event(c, 0, korzen, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
    // Asks the manager to activate the window, as a pager does (it always obeys those).
    void Aktywuj(xcb_window_t p_Okno)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = p_Okno;
        e.type = Atom("_NET_ACTIVE_WINDOW");
        e.data.data32[0] = 2;
        e.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, korzen, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }

    // Until the manager has handled every request made before this call: it answers a
    // request for the frame's extents of a window it does not manage by setting them.
    bool UzgodnijZMenedzerem()
    {
        if (FPytajace == XCB_WINDOW_NONE) {
            const xcb_screen_t* ekran = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            FPytajace = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, FPytajace, korzen, 0, 0, 10, 10, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, ekran->root_visual, 0, nullptr);
        }
        xcb_delete_property(c, FPytajace, Atom("_NET_FRAME_EXTENTS"));
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = FPytajace;
        e.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(c, 0, korzen, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
        return CzekajNa([&] { return Wlasciwosc(FPytajace, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4; });
    }
    // Until Qt has handled every event the server sent it for its window before this call
    // (a property change of the window, made now, has come through Qt's event handling),
    // and what those events queued has been delivered.
    bool UzgodnijZQt(xcb_window_t p_OknoQt)
    {
        if (!FZnacznikWlaczony) {
            FZnacznik.Atom = Atom("_TAVRIX_TEST_ZNACZNIK");
            QCoreApplication::instance()->installNativeEventFilter(&FZnacznik);
            FZnacznikWlaczony = true;
        }
        const int przed = FZnacznik.Widziane;
        const uint32_t wartosc = uint32_t(przed);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, p_OknoQt, FZnacznik.Atom, XCB_ATOM_CARDINAL, 32, 1, &wartosc);
        xcb_flush(c);
        if (!CzekajNa([&] { return FZnacznik.Widziane > przed; }))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return true;
    }

    // The user's pointer.
    void Przesun(QPoint p) { Wejscie(XCB_MOTION_NOTIFY, 0, p); }
    void Wcisnij(QPoint p)
    {
        Przesun(p);
        Wejscie(XCB_BUTTON_PRESS, 1, p);
    }
    void Pusc(QPoint p) { Wejscie(XCB_BUTTON_RELEASE, 1, p); }

    // Until the condition holds (the deadline is a safety net, not the expected path).
    bool CzekajNa(const std::function<bool()>& p_Warunek, int p_Ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!p_Warunek()) {
            if (t.elapsed() > p_Ms)
                return false;
            Odczekaj();
        }
        return true;
    }

    // Lets Qt work and sleeps until this connection hears from the server (or briefly).
    void Odczekaj()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 10);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            free(e);
    }

private:
    void Wejscie(uint8_t p_Typ, uint8_t p_Szczegol, QPoint p)
    {
        xcb_test_fake_input(c, p_Typ, p_Szczegol, XCB_CURRENT_TIME, p_Typ == XCB_MOTION_NOTIFY ? korzen : xcb_window_t(XCB_WINDOW_NONE),
                            int16_t(p.x()), int16_t(p.y()), 0);
        xcb_flush(c);
    }

    xcb_connection_t* c;
    xcb_window_t korzen = XCB_WINDOW_NONE;
    xcb_window_t FPytajace = XCB_WINDOW_NONE;   // never mapped: only asks the manager
    TZnacznikQt FZnacznik;
    bool FZnacznikWlaczony = false;
};

// Until the condition holds (the deadline is a safety net, not the expected path).
inline bool Czekaj(TObserwator& o, const std::function<bool()>& p_Warunek, int p_Ms = 30000)
{
    return o.CzekajNa(p_Warunek, p_Ms);
}

} // namespace x11test
