/* A stand-in for the ALSA sequencer, preloaded into a host on a machine whose
   kernel has none (a virtual machine without sound, as CI machines are), the
   way the JACK server's dummy driver stands in for a sound card.

   Qtractor will not start its engine without a MIDI engine on the ALSA
   sequencer. This answers the sequencer calls that take a client handle with
   a client of its own: ports that exist for it alone, no other clients, no
   MIDI coming in, MIDI going out dropped, and a queue whose clock runs at
   the queue's tempo while it is started, as the host's drift correction
   expects of it. The calls that only read and write the library's
   structures stay the library's own. */

#include <sound/asequencer.h>

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define EXPORTED __attribute__ ((visibility ("default")))

enum
{
    ownClient = 128,
    ownQueue = 0
};

typedef struct
{
    int neverReadable[2];
    int nextPort;

    pthread_mutex_t lock;
    int running;
    double startedAt;
    double ticksAtStart;
    unsigned int tempo; /* microseconds per quarter note */
    int ppq;
    unsigned int skewValue, skewBase;
} StandIn;

static double secondsNow (void)
{
    struct timespec now;
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}

static double ticksAt (const StandIn* seq, double seconds)
{
    if (! seq->running || seq->tempo == 0 || seq->skewBase == 0)
        return seq->ticksAtStart;

    const double quarters = (seconds - seq->startedAt) * 1e6 / seq->tempo;
    return seq->ticksAtStart + quarters * seq->ppq * seq->skewValue / seq->skewBase;
}

EXPORTED int snd_seq_open (StandIn** handle, const char* name, int streams, int mode)
{
    (void) name, (void) streams, (void) mode;
    StandIn* seq = calloc (1, sizeof (StandIn));

    if (seq == NULL)
        return -ENOMEM;

    if (pipe (seq->neverReadable) != 0)
    {
        free (seq);
        return -errno;
    }

    pthread_mutex_init (&seq->lock, NULL);
    seq->tempo = 500000;
    seq->ppq = 96;
    seq->skewValue = seq->skewBase = 0x10000;
    *handle = seq;
    return 0;
}

EXPORTED int snd_seq_close (StandIn* seq)
{
    close (seq->neverReadable[0]);
    close (seq->neverReadable[1]);
    pthread_mutex_destroy (&seq->lock);
    free (seq);
    return 0;
}

EXPORTED int snd_seq_set_client_name (StandIn* seq, const char* name)
{
    (void) seq, (void) name;
    return 0;
}

EXPORTED int snd_seq_client_id (StandIn* seq)
{
    (void) seq;
    return ownClient;
}

EXPORTED int snd_seq_alloc_queue (StandIn* seq)
{
    (void) seq;
    return ownQueue;
}

EXPORTED int snd_seq_free_queue (StandIn* seq, int queue)
{
    (void) seq, (void) queue;
    return 0;
}

EXPORTED int snd_seq_set_queue_timer (StandIn* seq, int queue, const void* timer)
{
    (void) seq, (void) queue, (void) timer;
    return 0;
}

EXPORTED int snd_seq_set_queue_tempo (StandIn* seq, int queue, const struct snd_seq_queue_tempo* tempo)
{
    (void) queue;
    pthread_mutex_lock (&seq->lock);
    const double now = secondsNow();
    seq->ticksAtStart = ticksAt (seq, now);
    seq->startedAt = now;
    seq->tempo = tempo->tempo;
    seq->ppq = tempo->ppq;
    seq->skewValue = tempo->skew_value;
    seq->skewBase = tempo->skew_base;
    pthread_mutex_unlock (&seq->lock);
    return 0;
}

EXPORTED int snd_seq_get_queue_tempo (StandIn* seq, int queue, struct snd_seq_queue_tempo* tempo)
{
    memset (tempo, 0, sizeof (*tempo));
    pthread_mutex_lock (&seq->lock);
    tempo->queue = queue;
    tempo->tempo = seq->tempo;
    tempo->ppq = seq->ppq;
    tempo->skew_value = seq->skewValue;
    tempo->skew_base = seq->skewBase;
    pthread_mutex_unlock (&seq->lock);
    return 0;
}

EXPORTED int snd_seq_get_queue_status (StandIn* seq, int queue, struct snd_seq_queue_status* status)
{
    memset (status, 0, sizeof (*status));
    pthread_mutex_lock (&seq->lock);
    const double now = secondsNow();
    status->queue = queue;
    status->tick = (snd_seq_tick_time_t) ticksAt (seq, now);
    status->running = seq->running;

    if (seq->running)
    {
        const double seconds = now - seq->startedAt;
        status->time.tv_sec = (unsigned int) seconds;
        status->time.tv_nsec = (unsigned int) ((seconds - (unsigned int) seconds) * 1e9);
    }

    pthread_mutex_unlock (&seq->lock);
    return 0;
}

EXPORTED int snd_seq_control_queue (StandIn* seq, int queue, int type, int value, void* event)
{
    (void) queue, (void) event;
    pthread_mutex_lock (&seq->lock);
    const double now = secondsNow();
    seq->ticksAtStart = ticksAt (seq, now);
    seq->startedAt = now;

    switch (type)
    {
        case SNDRV_SEQ_EVENT_START:
            seq->ticksAtStart = 0;
            seq->running = 1;
            break;
        case SNDRV_SEQ_EVENT_CONTINUE:
            seq->running = 1;
            break;
        case SNDRV_SEQ_EVENT_STOP:
            seq->running = 0;
            break;
        case SNDRV_SEQ_EVENT_SETPOS_TICK:
            seq->ticksAtStart = value;
            break;
        default:
            break;
    }

    pthread_mutex_unlock (&seq->lock);
    return 0;
}

EXPORTED int snd_seq_create_simple_port (StandIn* seq, const char* name, unsigned int capabilities, unsigned int type)
{
    (void) name, (void) capabilities, (void) type;
    return seq->nextPort++;
}

EXPORTED int snd_seq_delete_simple_port (StandIn* seq, int port)
{
    (void) seq, (void) port;
    return 0;
}

EXPORTED int snd_seq_get_port_info (StandIn* seq, int port, struct snd_seq_port_info* info)
{
    (void) seq;
    memset (info, 0, sizeof (*info));
    info->addr.client = ownClient;
    info->addr.port = (unsigned char) port;
    return 0;
}

EXPORTED int snd_seq_set_port_info (StandIn* seq, int port, const void* info)
{
    (void) seq, (void) port, (void) info;
    return 0;
}

/* No other clients, and none of their ports or subscribers. */
EXPORTED int snd_seq_get_any_client_info (StandIn* seq, int client, void* info)
{
    (void) seq, (void) client, (void) info;
    return -ENOENT;
}

EXPORTED int snd_seq_get_any_port_info (StandIn* seq, int client, int port, void* info)
{
    (void) seq, (void) client, (void) port, (void) info;
    return -ENOENT;
}

EXPORTED int snd_seq_query_next_client (StandIn* seq, void* info)
{
    (void) seq, (void) info;
    return -ENOENT;
}

EXPORTED int snd_seq_query_next_port (StandIn* seq, void* info)
{
    (void) seq, (void) info;
    return -ENOENT;
}

EXPORTED int snd_seq_query_port_subscribers (StandIn* seq, void* subscribers)
{
    (void) seq, (void) subscribers;
    return -ENOENT;
}

EXPORTED int snd_seq_subscribe_port (StandIn* seq, const void* subscription)
{
    (void) seq, (void) subscription;
    return 0;
}

EXPORTED int snd_seq_unsubscribe_port (StandIn* seq, const void* subscription)
{
    (void) seq, (void) subscription;
    return 0;
}

/* Input: a descriptor that never becomes readable, and no events. */
EXPORTED int snd_seq_poll_descriptors_count (StandIn* seq, short events)
{
    (void) seq, (void) events;
    return 1;
}

EXPORTED int snd_seq_poll_descriptors (StandIn* seq, struct pollfd* descriptors, unsigned int space, short events)
{
    (void) events;

    if (space < 1)
        return 0;

    descriptors[0].fd = seq->neverReadable[0];
    descriptors[0].events = POLLIN;
    descriptors[0].revents = 0;
    return 1;
}

EXPORTED int snd_seq_event_input (StandIn* seq, struct snd_seq_event** event)
{
    (void) seq;
    *event = NULL;
    return -EAGAIN;
}

EXPORTED int snd_seq_event_input_pending (StandIn* seq, int fetchSequencer)
{
    (void) seq, (void) fetchSequencer;
    return 0;
}

EXPORTED int snd_seq_drop_input (StandIn* seq)
{
    (void) seq;
    return 0;
}

/* Output: taken and dropped, none left waiting. */
EXPORTED int snd_seq_event_output (StandIn* seq, struct snd_seq_event* event)
{
    (void) seq, (void) event;
    return 0;
}

EXPORTED int snd_seq_event_output_direct (StandIn* seq, struct snd_seq_event* event)
{
    (void) seq, (void) event;
    return (int) sizeof (struct snd_seq_event);
}

EXPORTED int snd_seq_drain_output (StandIn* seq)
{
    (void) seq;
    return 0;
}

EXPORTED int snd_seq_drop_output (StandIn* seq)
{
    (void) seq;
    return 0;
}

EXPORTED int snd_seq_remove_events (StandIn* seq, const void* conditions)
{
    (void) seq, (void) conditions;
    return 0;
}
