// Planted: a folder that is not a room of the order.
#pragma once
