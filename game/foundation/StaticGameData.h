#pragma once

// The gameplay tunables. These are the declared defaults; the asset may override any of them.
struct StaticGameData {
    float velocityPet = 1.5f;        // pet walking speed, world units per second
    float rateX2TimeScaleAnim = 20;  // percent chance that a walk plays at double skeleton speed
    int trashRate = 80;              // percent chance that an ordinary snack leaves a coin item
    int timeTrashFrom = 30;          // shortest wait in seconds between two room items
    int timeTrashTo = 90;            // upper bound of that wait, excluded
    int numLimitTrash = 30;          // most items lying in the room at once
    float timeEffectHeart = 10;      // seconds the heart particles play on a pet
    float throwForce = 8;            // force factor of a thrown pet
    float limitForceX = 8;           // limit of a throw's horizontal force
    float limitForceY = 6;           // limit of a throw's vertical force
    float limitDistance = 100;       // width in screen pixels of the edge bands while dragging a pet
    int actionIdleRate = 30;         // percent chance that a pet idles rather than walks
    float timeAutoCallSuggestInUIService = 5;  // hesitation before the suggestion hand, after the tutorial
    float timeAutoCallSuggestSpaceArrow = 10;  // seconds of panning before the swipe hint is offered
    float timeSpeakBoxEmoji = 2;               // seconds an emoji bubble stays up

    // Declared but read by nothing: request timing comes from the remote settings.
    int timeSpeakBoxFrom = 3;
    int timeSpeakBoxTo = 9;
    int numberPetCreatedSpeakBoxFrom = 2;
    int numberPetCreatedSpeakBoxTo = 4;
    int timeAutoCallMission = 5;
    float timeSpeakBoxFurniture = 5;
    float timeSpeakBoxService = 20;

    bool operator==(const StaticGameData&) const = default;
};
