package com.pawcare.game;

import android.app.Activity;
import android.app.AlarmManager;
import android.app.NotificationChannel;
import android.app.NotificationManager;
import android.app.PendingIntent;
import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.provider.Settings;

/**
 * The phone's side of the platform providers (platform/ in the native code). A provider's Android
 * bridge (platform/android/AndroidX.cpp) calls the static method of the same service here through JNI
 * (SDL_AndroidGetJNIEnv and SDL_AndroidGetActivity give the environment and this activity); vibration
 * needs none, SDL's haptic device reaches the vibrator. The advert network, analytics,
 * attribution and remote settings need their vendors' SDKs, which this project does not ship; their
 * bridges go beside these methods when a vendor is chosen.
 */
public final class PlatformBridge {
    static final String CHANNEL_ID = "channel_open_app";
    private static Activity activity;

    private PlatformBridge() {}

    static void attach(Activity a) {
        activity = a;
        if (Build.VERSION.SDK_INT >= 26) {
            NotificationChannel channel = new NotificationChannel(CHANNEL_ID,
                    a.getString(R.string.channel_open_app_name), NotificationManager.IMPORTANCE_DEFAULT);
            a.getSystemService(NotificationManager.class).createNotificationChannel(channel);
        }
    }

    /** Wi-Fi settings provider: false when the phone has no such screen, so the game can log it. */
    public static boolean openWifiSettings() {
        try {
            activity.startActivity(new Intent(Settings.ACTION_WIFI_SETTINGS));
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    /** Store page provider. */
    public static boolean openStorePage(String packageName) {
        try {
            activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse("market://details?id=" + packageName)));
            return true;
        } catch (ActivityNotFoundException e) {
            return false;
        }
    }

    /**
     * In-app review provider. The review flow belongs to the store's own library; without it the
     * game falls back to the store page, as the native side does when this returns false.
     */
    public static boolean requestReview() {
        return false;
    }

    /** Notification provider: whether posting is allowed (asked for from the second start on). */
    public static boolean notificationsAllowed() {
        if (Build.VERSION.SDK_INT < 33) return true;
        return activity.checkSelfPermission("android.permission.POST_NOTIFICATIONS")
                == android.content.pm.PackageManager.PERMISSION_GRANTED;
    }

    public static void askNotificationPermission() {
        if (Build.VERSION.SDK_INT >= 33 && !notificationsAllowed()) {
            activity.requestPermissions(new String[] {"android.permission.POST_NOTIFICATIONS"}, 1);
        }
    }

    /** Schedules one reminder at a wall-clock time in milliseconds since the epoch. */
    public static void scheduleNotification(int id, String title, String body, long fireAtMillis) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        alarms.set(AlarmManager.RTC, fireAtMillis, reminderIntent(id, title, body));
    }

    public static void cancelNotification(int id) {
        AlarmManager alarms = (AlarmManager) activity.getSystemService(Context.ALARM_SERVICE);
        alarms.cancel(reminderIntent(id, "", ""));
    }

    private static PendingIntent reminderIntent(int id, String title, String body) {
        Intent intent = new Intent(activity, ReminderReceiver.class)
                .putExtra("id", id).putExtra("title", title).putExtra("body", body);
        return PendingIntent.getBroadcast(activity, id, intent,
                PendingIntent.FLAG_UPDATE_CURRENT | PendingIntent.FLAG_IMMUTABLE);
    }
}
