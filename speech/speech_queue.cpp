/*
 * Decides what reaches the speech sink and in what order. Game and channel lines pass the filter
 * and wait in waiting_; pump() hands up to in_flight_limit of them to the sink. finished(), on end
 * or cancel events, and tick(), when events are overdue, free places and pump again. A readout
 * pauses the queue until it ends, while prompts and alerts go straight to the sink and are never
 * tracked.
 */
#include "speech/speech_queue.h"

#include <algorithm>

const char* speech_priority_name(speech_priority priority) {
    switch (priority) {
    case speech_priority::important:
        return "important";
    case speech_priority::message:
        return "message";
    case speech_priority::text:
        return "text";
    case speech_priority::notification:
        return "notification";
    case speech_priority::progress:
        return "progress";
    }
    return "message";
}

std::string more_lines_text(int count) {
    return std::to_string(count) + " more lines";
}

void speech_queue::game_line(const std::string& text) {
    if (text.empty()) return;
    if (filter_ && filter_(text)) return;
    enqueue(text);
}

void speech_queue::channel_line(const std::string& channel, const std::string& text) {
    if (text.empty()) return;
    if (filter_ && filter_(text)) return;
    enqueue(channel.empty() ? text : channel + ": " + text);
}

void speech_queue::message(const std::string& text) {
    if (!text.empty()) enqueue(text);
}

// A prompt that repeats unchanged is spoken only once.
void speech_queue::prompt(const std::string& text) {
    if (text.empty() || text == last_prompt_) return;
    last_prompt_ = text;
    sink_.speak(text, speech_priority::notification);
}

void speech_queue::readout(const std::string& text) {
    if (text.empty()) return;
    // Lines keep their place: what was cut off is said again afterwards.
    if (!in_flight_.empty()) {
        sink_.cancel();
        // Walking in reverse with push_front keeps the order: A and B in flight with C waiting
        // gives A, B, C.
        for (auto it = in_flight_.rbegin(); it != in_flight_.rend(); ++it)
            waiting_.push_front(std::move(it->text));
        in_flight_.clear();
    }
    readout_id_ = sink_.speak(text, speech_priority::text);
    readout_age_ms_ = 0;
    readout_bytes_ = text.size();
    // A refused readout leaves no id that could end it, so the queue resumes at once.
    if (readout_id_ < 0) pump();
}

void speech_queue::alert(const std::string& text) {
    if (!text.empty()) sink_.speak(text, speech_priority::important);
}

void speech_queue::enqueue(std::string text) {
    // Past the bound, lines are only counted; pump() says "N more lines" once the waiting list has
    // drained.
    if (waiting_.size() >= waiting_bound) {
        ++overflow_;
        return;
    }
    waiting_.push_back(std::move(text));
    pump();
}

void speech_queue::pump() {
    if (readout_id_ >= 0) return;
    while (int(in_flight_.size()) < in_flight_limit) {
        std::string next;
        if (!waiting_.empty()) {
            next = std::move(waiting_.front());
            waiting_.pop_front();
        } else if (overflow_ > 0) {
            next = more_lines_text(overflow_);
            overflow_ = 0;
        } else {
            return;
        }
        int id = sink_.speak(next, speech_priority::message);
        // A refused line is dropped; the service may be gone for good.
        if (id >= 0) in_flight_.push_back({id, std::move(next), 0});
    }
}

void speech_queue::finished(int id) {
    if (id >= 0 && id == readout_id_) {
        readout_id_ = -1;
        pump();
        return;
    }
    auto it = std::find_if(in_flight_.begin(), in_flight_.end(),
                           [id](const handed& h) { return h.id == id; });
    // Ids that pump() did not hand out, such as those of prompts and alerts, are ignored.
    if (it == in_flight_.end()) return;
    in_flight_.erase(it);
    pump();
}

void speech_queue::tick(int elapsed_ms) {
    if (readout_id_ >= 0) {
        readout_age_ms_ += elapsed_ms;
        if (readout_age_ms_ > overdue_ms(readout_bytes_)) finished(readout_id_);
        return;
    }
    // Ids are collected first because finished() erases from in_flight_ and pump() appends to it,
    // which would upset this loop.
    std::vector<int> overdue;
    for (handed& h : in_flight_) {
        h.age_ms += elapsed_ms;
        if (h.age_ms > overdue_ms(h.text.size())) overdue.push_back(h.id);
    }
    for (int id : overdue)
        finished(id);
}

void speech_queue::stop() {
    waiting_.clear();
    in_flight_.clear();
    readout_id_ = -1;
    overflow_ = 0;
    sink_.cancel();
}
