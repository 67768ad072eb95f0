package com.pawcare.game;

import org.libsdl.app.SDLActivity;

/** SDL's activity, loading our native libraries; the game itself is libmain.so. */
public class PawCareActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "box2d", "main"};
    }

    @Override
    protected void onCreate(android.os.Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        PlatformBridge.attach(this);
    }
}
