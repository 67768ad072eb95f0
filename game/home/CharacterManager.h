#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/templates/Templates.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/SpeakContent.h"

namespace engine {
class Node;
}
class Character;
class SpeakingBox;

// Owner of every pet in the room: creates them from the save, hands out requests on a timer in the
// late pass, and drops floor items now and then.
class CharacterManager : public Singleton<CharacterManager> {
public:
    engine::Prefab CharacterBlueprints;
    engine::Prefab TrashBlueprints;
    std::vector<engine::Ref<Character>> listCharacter;
    int countTrash = 0;
    engine::Ref<Character> characterPlayingService;
    bool isCounting = false;  // the request timer runs only while set
    float speakCounter = 0;
    std::vector<SpeakContent> listSpeakContentCurrent;

    static inline const std::string IndexSpeakContentKey = "indexspeakcontent";
    // Pets of one kind the room creates at load. Purchases write 1; a damaged or edited count beyond
    // this would fill memory before the room opens.
    static constexpr int MaxPetsOfAKind = 10;

    void LoadCharacter(engine::Node* pos);
    Character* CreateCharacter(engine::Vec3 pos);
    void SetupSkinCharacter(const std::string& id, Character* character);
    SpeakingBox* CreateSpeakingBox(Character* character, const SpeakContent* spkContent);
    std::vector<Character*> GetListCharacterCanSay();
    void CallSpeakCharacter();
    void ReplayCounter();
    void ResetCounter();
    engine::Routine CallCreateTrash();
    void CreateTrash(engine::Node* pos, bool isCoinTrash);
    // The most items the floor ever holds: drops on a timer and from snacks stop at the data's limit,
    // a ride's heart drops past it up to this (twice the limit); beyond, it is paid without an item.
    static int MostFloorItems();
    void testSpeak();
    void testSpeakNoContent();

    void LateUpdate() override;

    // The next request of the rotation, or none (nullptr) when it is out already or not owned.
    const SpeakContent* GetSpeakContent();

protected:
    void OnCreated() override;

private:
    std::vector<Character*> GetListCharacterFree();
    Character* SpawnPet(engine::Vec3 pos);
};
