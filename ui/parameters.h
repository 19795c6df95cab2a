#pragma once
// TParameters: a string list of name=value lines with typed reads and writes and the
// foundation's string-list helpers as methods.
#include "platform/rtl/string_list.h"

#include <QString>
#include <cstdint>
#include <functional>

class TParameters : public TStringList {
    TAVRIX_CLASS(TParameters, TStringList)
public:
    void SetInteger(const QString& nazwa, int32_t value);
    // The float in the process's default format settings.
    void SetDouble(const QString& nazwa, double value);
    void SetBoolean(const QString& nazwa, bool value);
    int32_t GetInteger(const QString& Nazwa, int32_t DefWartosc) const;
    double GetDouble(const QString& Nazwa, double DefWartosc) const;
    // "false" / "true" in any letter case; anything else gives DefWartosc.
    bool GetBoolean(const QString& Nazwa, bool DefWartosc) const;
    bool Odczytano(const QString& Nazwa, int32_t& Wartosc) const;

    void DoInsert(int32_t Index, const QString& S);
    void DoInsertObject(int32_t Index, const QString& S, TObject* AObject);
    void ClearWithObjects();
    void AssignStrings(const TStrings& p_Strings);
    bool RemoveLastEmptyStrings(bool p_Trimmed);
    bool RemoveEmptyStrings(bool p_Trimmed);
    bool DeleteString(const QString& p_String);
    QString LastLine() const;
    QString ExtractLastLine();
    void DeleteLastLine();
    void TrimAllStrings();
    void RemoveAllStrings();
    TStrings& AddWideStrings(const TStrings& p_WideStrings);
    void ForEach(const std::function<void(const QString&)>& p_Action) const;
    void ForEach(const std::function<void(const QString&, int32_t)>& p_Action) const;
    bool DoWhile(const std::function<bool(const QString&)>& p_Predicate) const;
    void SortStrings(bool p_CaseSensitive);
    bool FindString(const QString& p_S, int32_t& p_Index, bool p_CaseSensitive) const;
    int32_t TextLength() const;
};
