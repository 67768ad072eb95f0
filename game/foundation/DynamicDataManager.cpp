/*
 * Holds the coin and heart balances in memory and writes each change through to the preferences
 * store, while pet skins go to text files. LoadData has to run first: until then both balances are
 * 0, so Purchase refuses anything with a cost. Changes follow one order, member, store, change
 * slot, hub notice, so listeners find the new value in both places. Dates pass through DateTime's
 * text form, and pet keys are checked before they become file names.
 */
#include "game/foundation/DynamicDataManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"

namespace {

bool IsSafePetKey(const std::string& key) {
    return engine::Storage::IsSafeFileName(key);
}

// The setters never store a negative balance; one found in the store reads as 0 until the next change.
int ReadBalance(const std::string& key) {
    // A key that was never written gives 0, so a new player starts with empty balances.
    int value = engine::Prefs::GetInt(key);
    if (value >= 0) return value;
    engine::Log::Warning("The balance stored under \"{}\" ({}) is below 0; taken as 0", key, value);
    return 0;
}

}  // namespace

void DynamicDataManager::NumCoin(int value) {
    if (value < 0) return;
    numCoin = value;
    engine::Prefs::SetInt(NumCoinPrefString, value);
    OnNumCoinChange.Invoke();
    // Without a hub the notice is skipped; the balance is already stored by then.
    if (UIManager* hub = UIManager::Ins()) hub->NotiShop.Invoke();
}

void DynamicDataManager::NumHeart(int value) {
    if (value < 0) return;
    numHeart = value;
    engine::Prefs::SetInt(NumHeartPrefString, value);
    OnNumHeartChange.Invoke();
    if (UIManager* hub = UIManager::Ins()) hub->NotiClub.Invoke();
}

bool DynamicDataManager::Purchase(const std::string& key, int coins, int hearts) {
    // Both costs are checked before either balance changes, so neither can go below 0 and a
    // refusal needs no undoing.
    if (coins < 0 || hearts < 0 || coins > numCoin || hearts > numHeart) return false;
    numCoin -= coins;
    numHeart -= hearts;
    engine::Prefs::SetInts({{key, 1}, {NumCoinPrefString, numCoin}, {NumHeartPrefString, numHeart}});
    // Raised only after both balances are updated, so a coin listener that reads the hearts sees
    // the amount after the purchase.
    OnNumCoinChange.Invoke();
    OnNumHeartChange.Invoke();
    if (UIManager* hub = UIManager::Ins()) {
        hub->NotiShop.Invoke();
        hub->NotiClub.Invoke();
    }
    return true;
}

void DynamicDataManager::LoadData() {
    // Assigned directly, since the setters would write the values back and raise the change slots.
    numCoin = ReadBalance(NumCoinPrefString);
    numHeart = ReadBalance(NumHeartPrefString);
    AcLoadDataAudio.Invoke();
    // The flag reads 0 only until it is set here, so the snack is not unlocked again on later
    // launches.
    if (LoadDataPrefs("firstsectiondata") == 0) {
        SaveDataPrefs("firstsectiondata", 1);
        // The advert snack "eat_cream" starts unlocked for its first use.
        SaveDataPrefs("adslockeat_cream", 1);
    }
    // Set last, so whoever sees it true finds the balances read and the first-launch values in
    // place.
    IsDataLoaded = true;
}

void DynamicDataManager::SaveDataPrefs(const std::string& key, int value) {
    engine::Prefs::SetInt(key, value);
}

int DynamicDataManager::LoadDataPrefs(const std::string& key) const {
    return engine::Prefs::GetInt(key);
}

void DynamicDataManager::SaveDataDateTime(const std::string& key, const DateTime& value) {
    engine::Prefs::SetString(key, value.ToString());
}

DateTime DynamicDataManager::LoadDataDateTime(const std::string& key) const {
    std::string text = engine::Prefs::GetString(key);
    if (text.empty()) return StaticClass::DATE_TIME_DEFAULT;
    // A text that cannot be parsed stays in the store as it is; only the returned date falls back.
    if (auto date = DateTime::Parse(text)) return *date;
    engine::Log::Warning("The date stored under '{}' (\"{}\") cannot be read; taken as never", key, text);
    return StaticClass::DATE_TIME_DEFAULT;
}

std::string DynamicDataManager::PetFilePath(const std::string& key) {
    return engine::Storage::DataFolder() + "/" + key + ".txt";
}

void DynamicDataManager::SavePetData(const PetSkinSave& data, const std::string& key) {
    if (!IsSafePetKey(key)) {
        engine::Log::Error("Pet file key '{}' refused: it would name a file outside the data folder", key);
        return;
    }
    engine::Storage::WriteText(key + ".txt", data.ToJson());
}

std::optional<std::string> DynamicDataManager::LoadPetData(const std::string& key) const {
    if (!IsSafePetKey(key)) {
        engine::Log::Error("Pet file key '{}' refused: it would name a file outside the data folder", key);
        return std::nullopt;
    }
    // The check passed in accepts a text only if PetSkinSave can read it, so text returned with
    // status Ok or FromBackup is meant to parse for the caller too.
    auto result = engine::Storage::ReadText(
        key + ".txt", [](std::string_view text) { return PetSkinSave::FromJson(text).has_value(); });
    switch (result.status) {
        case engine::Storage::ReadStatus::Ok:
        case engine::Storage::ReadStatus::FromBackup:
            return std::move(result.text);
        case engine::Storage::ReadStatus::Missing:
            engine::Log::Error("Save file not found in {}", PetFilePath(key));
            return std::nullopt;
        case engine::Storage::ReadStatus::Damaged:
            return std::nullopt;  // the store logged what it set aside
    }
    // Reached only if the status is none of the four cases above.
    return std::nullopt;
}

#include "engine/templates/TypeRegistry.h"

// Singleton's Awake reads this setting to decide whether the node outlives scene loads.
PAWCARE_COMPONENT(DynamicDataManager, "DynamicDataManager") {
    f.Field("needDontDestroy", &DynamicDataManager::needDontDestroy);
}
