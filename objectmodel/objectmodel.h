#pragma once
// Umbrella header of the object model.
