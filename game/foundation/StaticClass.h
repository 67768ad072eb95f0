/*
 * Gathers the strings by which code refers to pause reasons, screens and animations, so that a
 * misspelt name fails to compile instead of failing at run time. The struct is only a scope for
 * constants and holds no changing state. DATE_TIME_DEFAULT is parsed during static initialisation
 * and comes to 0 ticks, the same as DateTime's MinValue; DynamicDataManager returns it for dates
 * that are absent or unreadable.
 */
#pragma once
#include <string>

#include "game/foundation/DateTime.h"

// The game's constant names: every screen (the name it is loaded and opened under), every skeleton
// animation that code plays by constant (the value is what the skeleton data holds), and the date that
// stands for "never".
struct StaticClass {
    // No instance can be made; the members are reached as StaticClass::name.
    StaticClass() = delete;

    // Reasons that stop the game clock (engine::Time::HoldPause). Each holder takes and releases its own.
    static inline const std::string PauseOffline = "offline";
    // Each reason needs a text of its own, or two holders could not be told apart.
    static inline const std::string PauseAdvert = "advert";
    static inline const std::string PauseLesson = "lesson";

    // Screens.
    static inline const std::string GamePlayUI = "GamePlayUI";
    // The screen constants have the same text as their identifiers. Renaming a constant alone
    // changes nothing at run time, while changing its text also changes the name the screen is
    // looked up by.
    static inline const std::string HomeUI = "HomeUI";
    static inline const std::string LoadingUI = "LoadingUI";
    static inline const std::string ShopUI = "ShopUI";
    static inline const std::string ClubPopup = "ClubPopup";
    static inline const std::string VictoryMRECTop = "VictoryMRECTop";
    static inline const std::string MoreCurrencyPopup = "MoreCurrencyPopup";
    static inline const std::string MiniGameUI = "MiniGameUI";
    static inline const std::string GameMemoryUI = "GameMemoryUI";
    static inline const std::string GameDriveUI = "GameDriveUI";
    static inline const std::string TutPopcornPopup = "TutPopcornPopup";
    static inline const std::string AgePopup = "AgePopup";
    static inline const std::string CleanUI = "CleanUI";
    static inline const std::string InjectionsUI = "InjectionsUI";
    static inline const std::string FeverUI = "FeverUI";
    static inline const std::string NailUI = "NailUI";
    static inline const std::string EndoscopicUI = "EndoscopicUI";
    // The class TreatmentUI has the same name as this constant, so its ScreenName writes
    // StaticClass:: in front to get the string.
    static inline const std::string TreatmentUI = "TreatmentUI";
    static inline const std::string BrushTeethUI = "BrushTeethUI";
    static inline const std::string EatUI = "EatUI";
    static inline const std::string MaskUI = "MaskUI";
    static inline const std::string BuyUI = "BuyUI";
    static inline const std::string RatePopup = "RatePopup";
    static inline const std::string StarLevelUI = "StarLevelUI";
    static inline const std::string InternetPopup = "InternetPopup";
    static inline const std::string PausePopup = "PausePopup";
    static inline const std::string AdsMiniGamePopup = "AdsMiniGamePopup";
    static inline const std::string LosePopup = "LosePopup";
    static inline const std::string CompletePopup = "CompletePopup";
    static inline const std::string HackScreen = "HackScreen";
    static inline const std::string ParentGate = "ParentGate";
    static inline const std::string ParentsPanel = "ParentsPanel";

    // Skeleton animations (and two skin or box animations).
    static inline const std::string hold = "hold";
    static inline const std::string walk = "walk";
    static inline const std::string idle = "idle";
    // The numbered idles stand for differently named animations, so the text cannot be built from
    // "idle" and a number.
    static inline const std::string idle1 = "idle_waving";
    static inline const std::string idle2 = "idle_basic_jump";
    static inline const std::string idle3 = "idle_laughing";
    // This pair and the closeeyes and openteyes pair below are four separate animation names, not
    // spellings of each other.
    static inline const std::string eyeclosing = "eyeclosing";
    static inline const std::string eyeopening = "eyeopening";
    static inline const std::string closeeyes = "closeeyes";
    // The odd spelling is part of the text itself; tidying it would ask the skeleton for another
    // name.
    static inline const std::string openteyes = "openteyes";
    // This name and the next two contain a space where the identifier has an underscore; names
    // such as "idle_eat" keep the underscore.
    static inline const std::string brush_teeth = "brush teeth";
    static inline const std::string jump_pad = "jump pad";
    static inline const std::string ride_horse = "ride horse";
    static inline const std::string sleep = "sleep";
    static inline const std::string sleepy = "sleepy";
    // The text has a double s that the identifier lacks.
    static inline const std::string eyesleepy = "eyessleepy";
    static inline const std::string intro_path = "intro_path";
    static inline const std::string intro_path2 = "intro_path2";
    static inline const std::string playing_path = "playing_path";
    static inline const std::string idle_eat = "idle_eat";
    static inline const std::string memory_start = "memory_start";
    static inline const std::string memory_idle = "memory_idle";
    static inline const std::string memory_end = "memory_end";
    static inline const std::string drive_run = "drive_run";
    static inline const std::string drive_lane_u = "drive_lane_u";
    static inline const std::string drive_lane_d = "drive_lane_d";
    static inline const std::string drive_goal = "drive_goal";
    static inline const std::string drive_sad = "drive_sad";
    // The first of the six has no number and the rest run from 2 to 6, so a name built from an
    // index needs a special case for 1.
    static inline const std::string mixed_scan = "mixed_scan";
    static inline const std::string mixed_scan_2 = "mixed_scan_2";
    static inline const std::string mixed_scan_3 = "mixed_scan_3";
    static inline const std::string mixed_scan_4 = "mixed_scan_4";
    static inline const std::string mixed_scan_5 = "mixed_scan_5";
    static inline const std::string mixed_scan_6 = "mixed_scan_6";
    // From here on the identifiers and texts differ, so copy the text, not the identifier, when
    // comparing with skeleton data.
    static inline const std::string sad_face = "sad";
    static inline const std::string blinkeyes = "blinkyeyes";
    // The same text as idle above, kept under its own name so that the gift box can change without
    // touching the other uses.
    static inline const std::string idle_giftbox = "idle";
    static inline const std::string opent_giftbox = "openbox2";

    // The minimum date (year 1, January 1, midnight): what the save returns for a date never stored.
    static inline const DateTime DATE_TIME_DEFAULT =
        DateTime::Parse("1/1/0001 12:00:00 AM").value_or(DateTime{});
};
