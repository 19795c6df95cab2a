#pragma once
// Umbrella header of the UI toolkit.
