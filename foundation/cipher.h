#pragma once
// Blowfish encryption of whole memory streams, with one prepared cipher per key
// kept in a process-wide cache (preparing a key costs 521 block encryptions).
#include <QByteArray>
#include <atomic>
#include <cstdint>

class TStream;
class TMemoryStream;

// One prepared Blowfish key (16 rounds, 8-byte blocks, electronic code book mode,
// each block read as two little-endian 32-bit halves, left half first).
// Streams are padded before encryption: n = 8 - ((size + 1) mod 8) bytes 0x01 and
// then the byte n; an empty stream is left alone.
class TSzyfrator {
public:
    // Raises "Błędny klucz szyfrowania." when neither the key nor the key followed
    // by 'A'..'Z' gives S-boxes free of repeated values, and "Pusty klucz
    // szyfrowania." for an empty key.
    explicit TSzyfrator(const QByteArray& p_Klucz);
    TSzyfrator(const TSzyfrator&) = delete;
    TSzyfrator& operator=(const TSzyfrator&) = delete;

    // In place: pads and encrypts; the position is left at 0.
    void SzyfrujStrumien(TMemoryStream& p_Wejscie) const;
    // The whole input (from its start) padded and encrypted, appended to the output
    // at its current position.
    void SzyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const;

    // In place: decrypts and removes the padding; the position is left at 0.
    // When the padding claims more than the data holds: with a strong key raises
    // "OdszyfrujStrumien: nie udało się odszyfrować danych."; with a weak key leaves
    // the stream as it was. A failed stream is never changed.
    void OdszyfrujStrumien(TMemoryStream& p_Wejscie) const;
    // The same for the whole input (from its start), appended to the output; a weak
    // key that fails passes the input through unchanged.
    void OdszyfrujStrumien(TStream& p_Wejscie, TStream& p_Wyjscie) const;

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

    // True when the key itself was accepted (not one of its 'A'..'Z' variants).
    bool SilnyKlucz() const { return FSilnyKlucz; }

    // Number of operations using this cipher; the cache frees only idle ones.
    int32_t TrwaSzyfrowanie() const { return FTrwaSzyfrowanie.load(); }
    void Zajmij() { ++FTrwaSzyfrowanie; }
    void Zwolnij() { --FTrwaSzyfrowanie; }

private:
    bool SetBlowfishKey(const QByteArray& key);
    // Decrypts the whole blocks and cuts the padding; false when the padding is
    // longer than the data.
    bool OdszyfrujBajty(QByteArray& data) const;

    // P array (18 words) and the four S-boxes.
    struct {
        uint32_t P[18];
        uint32_t S[4][256];
    } FBoxes;
    std::atomic<int32_t> FTrwaSzyfrowanie {0};
    bool FSilnyKlucz = false;
};

// Encrypt / decrypt a memory stream in place with the cached cipher of key (at most
// its first 255 bytes are used; an empty key means the default key).
void EncryptStreamWithKey(TMemoryStream& stream, const QByteArray& key);
void DecryptStreamWithKey(TMemoryStream& stream, const QByteArray& key);

// The cipher for key (empty: the default key) with its use count raised by one;
// give it back with ReleaseCachedCipher. Keys are told apart by their exact bytes.
TSzyfrator* GetCachedCipher(const QByteArray& key);
void ReleaseCachedCipher(TSzyfrator* cipher);
// Frees idle ciphers, except the one used last, once the cache holds more than 64.
void PruneCipherCache();
// Number of keys in the cache (the default key's cipher is kept apart).
int32_t CipherCacheCount();
bool IsCipherCached(const QByteArray& key);

// The key used for an empty key, first found of: the value set by
// SetDefaultCipherKey; the registry store's value "Domyślny klucz szyfrowania" under
// HKEY_CURRENT_USER\Software\VarnokSoftware\ (binary: its bytes; string: its
// Windows-1250 bytes; at most 255 bytes); the shipped value (BuildDefaultKey).
// The cipher for it is prepared on first use and kept. Data encrypted under one
// value decrypt only with the same value.
QByteArray DefaultCipherKey();
QByteArray DefaultCipherKeyFromStore();
// Sets the default key (empty: back to the store or the shipped value). A cipher
// already prepared for the previous value is dropped.
void SetDefaultCipherKey(const QByteArray& key);
// The shipped default key, 30 bytes.
QByteArray BuildDefaultKey();
