// Throughput of the network layer's hot paths: frames cut from a TCP stream, frames queued and
// dispatched to handlers, and message bodies encoded and decoded.
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "framework/net/MessageCenter.h"

#include <benchmark/benchmark.h>

namespace {

Bytes streamOf(int frames, std::size_t bodySize) {
    Bytes stream;
    const Bytes body(bodySize, 0x5A);
    for (int i = 0; i < frames; ++i) {
        const Bytes f = DataToBytes(eProtocal::frameData, body);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    return stream;
}

// A stream of frames fed in 4096-byte reads, as the receive thread gets them.
void BM_CutFrames(benchmark::State& state) {
    const int frames = 256;
    const Bytes stream = streamOf(frames, std::size_t(state.range(0)));
    for (auto _ : state) {
        DataBuffer store(2048);
        sSocketData frame;
        int cut = 0;
        for (std::size_t at = 0; at < stream.size(); at += 4096) {
            store.AddBuffer(std::span(stream).subspan(at, std::min<std::size_t>(4096, stream.size() - at)));
            while (store.GetData(frame)) ++cut;
        }
        benchmark::DoNotOptimize(cut);
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.SetBytesProcessed(state.iterations() * std::int64_t(stream.size()));
}
BENCHMARK(BM_CutFrames)->Arg(10)->Arg(200)->Arg(2000);

// Queued by a receive thread's push, handed to the registered handler by the per-frame drain.
void BM_DispatchFrames(benchmark::State& state) {
    auto queue = std::make_shared<NetMessageQueue>();
    MessageCenter center(queue, nullptr);
    std::int64_t handled = 0;
    center.addObsever(eProtocal::frameData,
                      Callback_NetMessage_Handle("bench", [&](const Bytes& body) { handled += std::int64_t(body.size()); }));
    const Bytes body(16, 1);
    const int burst = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) queue->Push(eProtocal::frameData, body);
        center.DispatchMessages();
    }
    benchmark::DoNotOptimize(handled);
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_DispatchFrames)->Arg(1)->Arg(100);

// A result-sized body: ints, floats and texts.
void writeResultBody(ByteStreamBuff& body) {
    for (int i = 0; i < 32; ++i) {
        body.Write_Int(i);
        body.Write_Float(float(i) * 0.5f);
        body.Write_UTF8String("玩家名字");
    }
}

void BM_EncodeBody(benchmark::State& state) {
    std::int64_t bytes = 0;
    for (auto _ : state) {
        ByteStreamBuff body;
        writeResultBody(body);
        const Bytes out = body.ToArray();
        bytes += std::int64_t(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeBody);

void BM_DecodeBody(benchmark::State& state) {
    ByteStreamBuff writer;
    writeResultBody(writer);
    const Bytes encoded = writer.ToArray();
    for (auto _ : state) {
        ByteStreamBuff body(encoded);
        std::int64_t sum = 0;
        for (int i = 0; i < 32; ++i) {
            sum += body.Read_Int();
            sum += std::int64_t(body.Read_Float());
            sum += std::int64_t(body.Read_UTF8String().size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(encoded.size()));
}
BENCHMARK(BM_DecodeBody);

} // namespace
