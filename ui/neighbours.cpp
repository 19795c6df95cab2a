/*
 * Neighbour links kept in a caller's array of QPointers at direction minus one; each new link is
 * mirrored, so the neighbour is offered the opposite link back.
 */
#include "ui/neighbours.h"

#include <QWidget>

IQVKontrolka* KontrolkaSasiedzka(QWidget* control)
{
    return control ? qobject_cast<IQVKontrolka*>(control) : nullptr;
}

QWidget* DajSasiadaZTablicy(QWidget* control, const TSasiad* array, int32_t high, int32_t direction)
{
    if (direction == KierunekSam)
        return control;
    if (direction >= 1 && direction <= high + 1)
        return array[direction - 1];
    return nullptr;
}

void UstawSasiadaWTablicy(QWidget* control, TSasiad* array, int32_t high, QWidget* neighbour,
                          int32_t direction)
{
    if (direction < 1 || direction > 5 || neighbour == control || direction > high + 1)
        return;
    if (array[direction - 1] == neighbour)
        return;
    array[direction - 1] = neighbour;
    // The entry is stored first because the neighbour's link back re-enters here from its side and
    // stops, finding this control's link already set.
    PolaczZwrotnie(control, direction, neighbour);
}

void PolaczZwrotnie(QWidget* control, int32_t direction, QWidget* neighbour)
{
    IQVKontrolka* other = KontrolkaSasiedzka(neighbour);
    // With array-backed links, direction 0 answers with the control itself, so next (5) never gets
    // a way back.
    if (other && other->DajSasiada(5 - direction) == nullptr)
        other->UstawSasiada(5 - direction, control);
}
