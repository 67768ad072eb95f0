#pragma once

// What a bar shows and a reward pays.
enum class CurrencyUnit { coins = 0, heart = 1 };

// The balance of the unit, and paying one more (through the save, so it persists and raises the bars'
// refresh). Both do nothing without a save.
int CurrencyBalance(CurrencyUnit unit);
void AddCurrencyBalance(CurrencyUnit unit, int amount);
