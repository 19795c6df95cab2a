#pragma once
// Records for the XML reader's tests.
//
//   TTestXMLDokument  no fields; reads its element itself through the reader: the
//                     attribute ID names it, Wsk is a pointer (identifier), any other
//                     attribute is kept as text; the content is kept as XML text.
#include "objectmodel/core/record.h"
#include "tests/objectmodel/form_test_objects.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class TTestXMLDokument : public TObiekt {
    TAVRIX_CLASS(TTestXMLDokument, TObiekt)
public:
    using TObiekt::TObiekt;

    void WykonajOdczytXML(TOdczytywaczXML* Odczytywacz, const QByteArray& p_NazwaObiektu) override;

    QByteArray Nazwa;                      // the element name it was given
    QMap<QByteArray, QString> Atrybuty;    // other attributes, decoded
    QString Tresc;                         // the content; empty for "/>"
    TFormPoleWsk Wsk;                      // the pointer named by the attribute Wsk
};
