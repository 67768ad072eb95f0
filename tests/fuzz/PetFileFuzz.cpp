// The pet file: whatever reads as a pet's skins writes back and reads again the same.
#include "FuzzSupport.h"
#include "game/foundation/PetSkinSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    auto skin = PetSkinSave::FromJson(fuzz::Text(data, size));
    if (!skin) return 0;
    auto again = PetSkinSave::FromJson(skin->ToJson());
    FUZZ_CHECK(again && *again == *skin);
    return 0;
}
