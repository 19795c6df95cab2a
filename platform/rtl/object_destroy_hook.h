#pragma once
// A process-wide listener told of every TObject as it is destroyed (tokens handed out
// for live objects are forgotten there). Install once; nullptr: nobody listens.
class TObject;

using TFunZniszczenieObiektu = void (*)(TObject* object);
void UstawFunZniszczeniaObiektu(TFunZniszczenieObiektu fun);
