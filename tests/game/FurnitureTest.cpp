#include <gtest/gtest.h>

#include <set>

#include "game/home/Furniture.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TouchPoint.h"
#include "tests/game/RoomSupport.h"

using namespace engine;

namespace {

// Every piece the shop sells, at its place in the room.
class FurnitureTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        ASSERT_TRUE(data->LoadAsset("FurnitureData"));
        ASSERT_TRUE(data->LoadAsset("SpeakData"));
    }
    Furniture* Piece(const FurnitureClass& kind) {
        furniture->CreateFurniture(kind.id);
        RunFor(0.3f);  // popped in
        return furniture->ListFurniture.back().Get();
    }
    // A finger picks the pet up, carries it over the piece and lets go there.
    void DropOn(Character* pet, Furniture* piece, TouchPoint* point) {
        cam->GetNode()->SetPosition({piece->GetNode()->Position().x, 0, -10});
        point->GetNode()->SetPosition(pet->GetNode()->Position() + Vec3{0, 0.6f, 0});
        point->Began();
        ASSERT_EQ(pet->characterControl->state, CharacterState::Selected);
        point->GetNode()->SetPosition(piece->GetNode()->Position());
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            point->Moved();
        }
        point->Ended();
    }
};

}  // namespace

// A pet dropped on a piece is either taken for a sequence of the piece's own and handed back, free and
// showing the request it was given meanwhile, or the piece never lit up and the pet was thrown as usual.
TEST_F(FurnitureTest, EveryPieceHandsADroppedPetBackOrNeverTakesIt) {
    ASSERT_EQ(data->furnitureData.listFurniture.size(), 7u);
    for (const FurnitureClass& kind : data->furnitureData.listFurniture) {
        SCOPED_TRACE(kind.name);
        furniture->ListFurniture.clear();
        Furniture* piece = Piece(kind);
        Character* pet = AddPet({piece->GetNode()->Position().x + 3, -3, 0});
        pet->Init();
        TouchPoint* point = pools->GetTouchPoint();
        DropOn(pet, piece, point);
        bool takes = !piece->PosInOut.empty();
        EXPECT_EQ(takes, piece->glow.Get() != nullptr) << "only a piece that takes a pet glows for one";
        EXPECT_EQ(piece->state, takes ? FurnitureState::Playing : FurnitureState::Free);
        EXPECT_EQ(pet->characterControl->state, takes ? CharacterState::Playing : CharacterState::Selected);
        point->GetNode()->SetActive(false);

        pet->SetupCallService(RoomBuilder::Speak("fever", ServiceType::service));
        RunFor(15);
        EXPECT_EQ(piece->state, FurnitureState::Free);
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        EXPECT_EQ(pet->GetNode()->Parent(), map);
        ASSERT_TRUE(pet->HasLiveBubble()) << "the request waiting meanwhile shows";
        EXPECT_EQ(pet->speakingBox->IdService, "fever");
        pet->CloseSpeaking();
        pet->listSpeak.clear();
        pet->characterControl->ChangeState(CharacterState::Playing);  // out of the next pieces' way
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

// Each furniture request of the data names a piece that can take the pet; tapping the bubble sends the
// pet there, it plays and comes back with the request served.
TEST_F(FurnitureTest, EveryFurnitureRequestCanBeServed) {
    std::set<std::string> asked;
    for (const SpeakContent& s : data->speakData.listSpeakContent)
        if (s.serviceType == ServiceType::furniture) asked.insert(s.id);
    ASSERT_GE(asked.size(), 5u);
    for (const std::string& id : asked) {
        SCOPED_TRACE(id);
        const FurnitureClass* kind = nullptr;
        for (const FurnitureClass& f : data->furnitureData.listFurniture)
            if (f.id == id) kind = &f;
        ASSERT_TRUE(kind) << "no such piece";
        furniture->ListFurniture.clear();
        Furniture* piece = Piece(*kind);
        EXPECT_TRUE(!piece->PosInOut.empty());
        Character* pet = AddPet({piece->GetNode()->Position().x + 2, -3, 0});
        const SpeakContent* request = nullptr;
        for (const SpeakContent& s : data->speakData.listSpeakContent)
            if (s.id == id) request = &s;
        pets->listSpeakContentCurrent.push_back(*request);
        pet->SetupCallService(*request);
        pet->CallActionAI();
        ASSERT_TRUE(pet->HasLiveBubble());
        EXPECT_FALSE(pet->characterControl->CheckSpeakBoxContent()) << "the bubble takes the tap";
        bool played = false;
        for (int i = 0; i < 20 * 60 && !played; ++i) {
            Frames(1);
            played = piece->state == FurnitureState::Playing;
        }
        EXPECT_TRUE(played) << "the pet went and played";
        EXPECT_TRUE(pet->listSpeak.empty());
        EXPECT_TRUE(pets->listSpeakContentCurrent.empty());
        RunFor(15);
        EXPECT_EQ(piece->state, FurnitureState::Free);
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        pet->characterControl->ChangeState(CharacterState::Playing);
    }
}
