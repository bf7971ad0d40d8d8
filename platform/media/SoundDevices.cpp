#include "platform/media/SoundDevices.h"

#include <gst/gst.h>

namespace platform::media {

int sound_output_devices()
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return 0;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    int count = 0;
    // start() probes the sound systems once and lists what they offer.
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        count = int(g_list_length(devices));
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return count;
}

}
