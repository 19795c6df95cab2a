#pragma once
// The binary form of the object model: variable-length count, index and length codes,
// 8-bit and Unicode strings, the writer and reader contexts shared by every form, the
// write-only buffer stream, the field filter of the selective fingerprints and the
// checksum stream behind every fingerprint.
//
// Codes (multi-byte parts as shown, "LE" little-endian):
//   count  0..32767       v < 128: one byte; else (v shr 8) or 0x80, then v and 0xFF
//   index  0..0x7FFFFFFF  v < 32768: v as 16-bit LE; else (v shr 16) or 0x8000 as 16-bit LE,
//                         then v and 0xFFFF as 16-bit LE
//   length 0..0x3FFFFFFF  v < 16384: the count code; else (v shr 24) or 0xC0, (v shr 16)
//                         and 0xFF, then v and 0xFFFF as 16-bit LE
// A value outside its code's range raises instead of writing a code that reads back as
// something else.
//
// Everything read from a stream is distrusted: a length is checked against the bytes
// the stream can still give before anything is allocated, reference numbers are
// checked at fix-up, and until then they live in the reader's own table, never in a
// field's pointer.
#include "objectmodel/core/form_vocabulary.h"
#include "platform/rtl/streams.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class TListaBazowa;
class TVarRec;
class Variant;

// Applied to every Unicode string before it is written.
using TFunNormalizuj = std::function<QString(const QString& p_Tekst)>;

constexpr int32_t MaksLicznik = 32767;
constexpr int32_t MaksIndeks = 0x7FFFFFFF;
constexpr int32_t MaksDlugosc = 0x3FFFFFFF;
// Option bit of the writer: Unicode strings go out in Windows-1250 instead of UTF-8.
constexpr int16_t OpcjaZapisuWin1250 = 0x100;

// --- codes and strings -----------------------------------------------------------------

// Writes raise EWriteError "Stream write error" when the stream takes fewer bytes;
// reads raise EReadError "Stream read error" when it gives fewer.
// A value outside the code's range raises QVException "przekroczono pojemność formatu:
// licznik (%d)" / "... indeks (%d)" / "... długość (%d)".
void ZapiszLicznik(int32_t p_Licznik, TStream* p_Strumien);
int32_t WczytajLicznik(TStream* p_Strumien);
void ZapiszIndeks(int32_t p_Indeks, TStream* p_Strumien);
int32_t WczytajIndeks(TStream* p_Strumien);
void ZapiszDlugosc(int32_t p_Dlugosc, TStream* p_Strumien);
int32_t WczytajDlugosc(TStream* p_Strumien);

// Length code, then the bytes. A string of 0x40000000 bytes or more raises QVException
// "przekroczono pojemność formatu: string (%d)".
void ZapiszRawByteString(const QByteArray& s, TStream* p_Strumien);
// The length read is checked against what the stream can still give before the bytes
// are allocated (EReadError when it cannot).
void WczytajRawByteString(QByteArray& s, TStream* p_Strumien);

// Unicode string: the writer's NormalizujTekst, then Windows-1250 when the writer's
// option bit 0x100 is set, else UTF-8; written as an 8-bit string. Writer may be nil.
void ZapiszStringWStrumieniu(const QString& s, TStream* p_Strumien, TZapisywaczDanych* p_Zapisywacz);
// 8-bit string decoded from Windows-1250 when the reader's FOdczytANSI is set, else
// from UTF-8. Reader may be nil.
void WczytajStringZeStrumienia(QString& s, TStream* p_Strumien, TOdczytywaczDanych* p_Odczytywacz);
void WczytajUTF8WideString(QString& s, TStream* p_Strumien);
void WczytajUTF8String(QString& s, TStream* p_Strumien);

// Not supported by the binary form: raise QVException "Brak implementacji %s"; the
// reader clears the Variant first.
void ZapiszVariantWStrumieniu(const Variant& v, TStream* p_Strumien);
void WczytajVariantZeStrumienia(Variant& v, TStream* p_Strumien);

// --- guards against stream data ----------------------------------------------------------

// Bytes the stream can still give from its position: exact for memory and file streams,
// -1 for streams that cannot tell without reading (decompression, buffers).
int64_t BajtyDoKoncaStrumienia(TStream* p_Strumien);
// Whether BajtyDoKoncaStrumienia answers for this stream (without asking it anything).
bool RozmiarStrumieniaZnany(TStream* p_Strumien);
// Raises EReadError "Stream read error" when the stream is known to hold fewer than
// p_Liczba items of at least p_MinRozmiar bytes each (p_Liczba < 0 fails too). Callers
// that allocate by a count read from a stream ask this first.
void SprawdzMiejsceWStrumieniu(TStream* p_Strumien, int64_t p_Liczba, int64_t p_MinRozmiar);

// --- writer context --------------------------------------------------------------------

class TZapisywaczDanych : public TObject {
    TAVRIX_CLASS(TZapisywaczDanych, TObject)
public:
    TZapisywaczDanych();
    ~TZapisywaczDanych() override;

    // The objects of this write in write order; an object's number in the stream is its
    // position + 1. The writer does not own them.
    std::vector<TObiektBazowy*> ZapObiekty;
    // Positions 0..count-1 of ZapObiekty sorted by object identity (made by SortujListe).
    std::vector<int32_t> Posortowane;
    // The last object asked of PodlegaZapisowi and its answer.
    const TObiektBazowy* OstObiekt = nullptr;
    int32_t OstGdzie = -1;
    // Write also the fields the class does not write by default.
    bool ZapisWszystkichPol = false;
    // Option word of the file container; bit 0x100: strings in Windows-1250.
    int16_t OpcjeZapisu = 0;
    // When set, it alone decides which fields are written.
    TFunCzyZapisac CzyZapisacPole;
    TFunNormalizuj NormalizujTekst;
    // Unicode strings of arrays of constants go out as 8-bit Windows-1250 strings.
    bool DaneDlaD2007 = false;

    void DodajObiekt(TObiektBazowy* p_Obiekt);
    // A record's pointer list: an object of the write, like any other, unless none of
    // its targets is one (then SortujListe leaves it out, as an empty list is left out).
    // It and PominListyBezCelow ask the lists for their items: forms/binary_pointer_lists.cpp.
    void DodajListeWskaznikow(TListaBazowa* p_Lista);
    // Call after collecting and before any PodlegaZapisowi.
    void SortujListe();
    // Whether the object is among the objects of this write; p_Gdzie its position in
    // ZapObiekty, or -1.
    bool PodlegaZapisowi(const TObiektBazowy* p_Obiekt, int32_t& p_Gdzie);

private:
    // Positions in ZapObiekty of the pointer lists added by DodajListeWskaznikow.
    std::vector<size_t> FListyWskaznikow;

    void UporzadkujPozycje();
    bool PominListyBezCelow();
};

// --- reader context --------------------------------------------------------------------

class TOdczytywaczDanych : public TObject {
    TAVRIX_CLASS(TOdczytywaczDanych, TObject)
public:
    // One field waiting for fix-up and the numbers (1-based; -1 in a list: no item)
    // read for it.
    struct TRefDoKorekty {
        TPole* Pole = nullptr;
        TOdbiorcaReferencji* Odbiorca = nullptr;
        std::vector<int64_t> Numery;
    };

    TOdczytywaczDanych();
    ~TOdczytywaczDanych() override;

    // The objects read, in read order; entry p - 1 is the object numbered p (nil for an
    // object that was skipped).
    std::vector<TObiektBazowy*> OdczObiekty;
    // Pointer fields and pointer lists waiting for KorygujReferencje, in read order.
    std::vector<TRefDoKorekty> OdczRef;
    // Strings were written in Windows-1250.
    bool FOdczytANSI = false;

    // Called for every field read: nil or an object takes the next number; a field that
    // receives references is noted for fix-up (a field read again starts over).
    virtual void OdczytywanoPole(TPole* Pole);
    // After the last record: every noted field gets the objects its numbers name. A
    // number outside 1..count of OdczObiekty raises EListError "List index out of bounds
    // (%d)".
    virtual void KorygujReferencje();
    // After a failed read: every noted field loses its targets and its numbers.
    void ZerujReferencje();

    // A pointer field's number (replaces any number noted before).
    void ZapamietajRef(TPole* p_Pole, int64_t p_Numer);
    // The next item number of a pointer list.
    void DopiszRef(TPole* p_Pole, int64_t p_Numer);
    // The numbers noted for a field so far (empty when none).
    const std::vector<int64_t>& NumeryRef(TPole* p_Pole) const;

    // Nesting of objects being read. Readers of nested objects hold a TZaglebienie for
    // the time of one nested read; beyond MaksZaglebienie levels the read fails.
    int32_t MaksZaglebienie = 256;
    int32_t Zaglebienie = 0;

    class TZaglebienie {
    public:
        explicit TZaglebienie(TOdczytywaczDanych* p_Odczytywacz);
        ~TZaglebienie();
        TZaglebienie(const TZaglebienie&) = delete;
        TZaglebienie& operator=(const TZaglebienie&) = delete;

    private:
        TOdczytywaczDanych* FOdczytywacz;
    };

protected:
    // Raises the nesting failure: QVException "przekroczono dopuszczalne zagnieżdżenie
    // obiektów (%d)" here; the text reader adds the position.
    [[noreturn]] virtual void BladZaglebienia();
    TRefDoKorekty& WpisRef(TPole* p_Pole);
    // Drops the noted fields for which p_Usun answers True (they are going away).
    void UsunRefPol(const std::function<bool(const TPole*)>& p_Usun);
    // The fix-up with the reader's own meaning of a noted number (-1 in a list: no item).
    void KorygujReferencjeWg(const std::function<TObiektBazowy*(int64_t)>& p_ObiektNr);

private:
    // Per field type: a persistent object, a receiver of references. The answers of
    // two dynamic_casts, asked once per type instead of once per field read.
    enum : uint8_t { RodzajObiekt = 1, RodzajOdbiorca = 2 };
    struct TRodzajTypu {
        const std::type_info* Typ = nullptr;
        uint8_t Rodzaj = 0;
    };
    uint8_t RodzajPola(TPole* p_Pole);
    void WstawRodzaj(const std::type_info* p_Typ, uint8_t p_Rodzaj);

    std::unordered_map<TPole*, size_t> FIndeksRef;
    std::vector<TRodzajTypu> FRodzaje;  // open addressing, a power of two in size
    size_t FZajeteRodzaje = 0;
};

// --- write buffer ----------------------------------------------------------------------

// Write-only buffer in front of another stream. Read raises "Unexpected call to Read
// method", Seek "Unexpected call to Seek method" (QVException).
class TBuforZapisu : public TStream {
    TAVRIX_CLASS(TBuforZapisu, TStream)
public:
    TBuforZapisu(TStream* AStream, int32_t ABufSize);
    // Flushes, then frees the block. Call Flush first to see a failure: a destructor
    // cannot pass one on.
    ~TBuforZapisu() override;

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

    // Buffered bytes to the target (EWriteError on a short write), buffer emptied; then
    // the target hands on what it holds back.
    void Flush() override;
    // Drops what is buffered.
    void Clear();

private:
    // Folds the write window (the buffer's free part) back into FBufPos and FFree.
    void ZamknijOkno();

    TStream* FStream;
    QByteArray FBuffer;
    int32_t FBufPos = 0;
    int32_t FSize = 0;
    int32_t FFree = 0;
};

// --- field filter ----------------------------------------------------------------------

// The fields of the root written by a selective fingerprint: the listed ones (FZapisz
// True) or all but them (False), none above FMaxNrPola; other objects write every field.
class TObslugaZapisuDanych : public TObject {
    TAVRIX_CLASS(TObslugaZapisuDanych, TObject)
public:
    // Every element of p_Pola must be an integer (QVException "%s: Błędny typ indeksu"
    // with "OBW" otherwise); a number is kept only when the root has a value in it.
    TObslugaZapisuDanych(TObiektBazowy* p_Korzen, const std::vector<TVarRec>& p_Pola, bool p_Zapisz,
                         int32_t p_MaxNrPola);
    ~TObslugaZapisuDanych() override;

    bool CzyZapisacPole(TObiektBazowy* p_Obiekt, int32_t p_NrPola) const;
    // A routine for the writer's CzyZapisacPole bound to this filter (which must outlive it).
    TFunCzyZapisac JakoFunkcja() const;

    TObiektBazowy* Korzen() const { return FKorzen; }
    const std::vector<int32_t>& Pola() const { return FPola; }

private:
    TObiektBazowy* FKorzen;
    bool FZapisz;
    std::vector<int32_t> FPola;  // sorted
    int32_t FMaxNrPola;
};

// --- checksum stream ---------------------------------------------------------------------

// Folds every byte written into a reflected CRC-32 register that starts at 0xFFFFFFFF and
// is never inverted: DataCRC is the complement of the standard CRC-32 of the bytes.
// Read raises QVException "TQVCRCStream.Read".
class TQVCRCStream : public TStream {
    TAVRIX_CLASS(TQVCRCStream, TStream)
public:
    TQVCRCStream();
    ~TQVCRCStream() override;

    void Reset();
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    // Answers the position (bytes written since Reset) to a query; moving raises.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

    uint32_t DataCRC() const { return FDataCRC; }

private:
    uint32_t FDataCRC = 0xFFFFFFFFu;
    int64_t FZapisano = 0;
};
