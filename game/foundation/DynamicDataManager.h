#pragma once
#include <optional>
#include <string>

#include "engine/core/ActionSlot.h"
#include "game/foundation/DateTime.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/Singleton.h"

// The player's save: the coin and heart balances with their change events, integer flags and dates in the
// preferences store, and one small JSON file per kind of pet in the data folder. Every change is written
// at once.
class DynamicDataManager : public Singleton<DynamicDataManager> {
public:
    static inline const std::string NumCoinPrefString = "NumCoin";
    static inline const std::string NumHeartPrefString = "NumHeart";

    // The audio service resets and registers its LoadDataAudio here when it is created; LoadData raises
    // it so the stored sound settings apply once the save is read.
    static inline engine::Action AcLoadDataAudio;

    bool IsDataLoaded = false;

    // Raised after each accepted change of the balance.
    engine::Action OnNumCoinChange;
    engine::Action OnNumHeartChange;

    int NumCoin() const { return numCoin; }
    int NumHeart() const { return numHeart; }
    // A value below 0 is ignored: nothing stored, nothing raised. Otherwise the value is stored, the
    // change slot raised, then the hub's shop (coins) or club (hearts) notice check. The same value
    // again still stores and raises.
    void NumCoin(int value);
    void NumHeart(int value);

    // A purchase as one change of the store: `key` := 1 (owned), and `coins` and `hearts` taken off the
    // balances, so that a kill at any moment leaves the purchase either whole or not made. False, with
    // nothing changed, when a balance is short or a cost is negative. Raises both balances' slots.
    bool Purchase(const std::string& key, int coins, int hearts);

    // Reads the balances (raising nothing), applies the sound settings, seeds a first launch.
    void LoadData();

    void SaveDataPrefs(const std::string& key, int value);
    // 0 when the key was never written.
    int LoadDataPrefs(const std::string& key) const;

    // Dates are stored as text in the "M/d/yyyy h:mm:ss AM" form, to the second.
    void SaveDataDateTime(const std::string& key, const DateTime& value);
    // DATE_TIME_DEFAULT ("never") when the key holds nothing, or a text that is no date (logged).
    DateTime LoadDataDateTime(const std::string& key) const;

    // The pet kind's file: data folder + "/" + key + ".txt". A key that would leave the data folder is
    // refused with an error.
    void SavePetData(const PetSkinSave& data, const std::string& key);
    // The file's whole text; nothing (and the error "Save file not found in ...") when there is none.
    std::optional<std::string> LoadPetData(const std::string& key) const;
    // The pet file's path as the save names it.
    static std::string PetFilePath(const std::string& key);

private:
    int numCoin = 0;
    int numHeart = 0;
};
