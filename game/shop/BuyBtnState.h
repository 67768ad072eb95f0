#pragma once

// Whether a piece of the shop can still be bought.
enum class BuyBtnState { Sell = 0, Sold = 1 };
