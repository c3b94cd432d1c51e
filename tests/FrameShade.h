#pragma once
// The grey level the export tests paint into frame number n, so that a
// decoded video tells which frames it holds and in what order.
inline int ShadeOfFrame(int number) { return 16 + (number * 8) % 224; }
