#!/usr/bin/env python3
"""A trial of a model of word sequences as a rescorer of the writing that ranking shows.

The model is the word trigram model of the Debian package libkkc-data (read at run
time from its files; nothing of it is copied): reading/writing pairs in a marisa trie,
unigram, bigram and trigram records with back-off. For every row of the quality
table (the tuning part: tests/reading/palindromes.h) and of the hold-out part
(bench/holdout_palindromes.tsv, never tuned on), it takes the words that
`miramo-cli rank` gives the palindrome as typed and chooses, word by word, among the
writings the model lists for the same reading (only where the model knows the word
as ranking wrote it, so that like is compared with like). A writing other than the
one ranking chose must gain more than MARGIN (log10 probability) per word. It prints
how many rows are written as people usually write them, before and after.

Needs the packages libkkc-data and marisa (marisa-reverse-lookup); not run by the tests.
Usage: bench/sequence_model_trial.py [BUILD] [MARGIN...]   (default: build 0 0.5 1 1.5 2)
"""
import bisect
import os
import re
import struct
import subprocess
import sys

MODEL = '/usr/lib/x86_64-linux-gnu/libkkc/models/sorted3/'
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
UNKNOWN = -12.0  # log10 probability of a word the model does not know


class Model:
    def __init__(self):
        trie = MODEL + 'data.1gram.index'
        count = os.path.getsize(MODEL + 'data.1gram') // 6
        ids = subprocess.run(['marisa-reverse-lookup', trie], input='\n'.join(
            str(i) for i in range(count)), capture_output=True, text=True, check=True).stdout
        self.id_of, self.writings = {}, {}
        for line in ids.splitlines():
            number, key = line.split('\t', 1)
            self.id_of[key] = int(number)
            if '/' in key:
                reading, writing = key.split('/', 1)
                self.writings.setdefault(reading, []).append(writing)
        self.one = open(MODEL + 'data.1gram', 'rb').read()
        self.two = open(MODEL + 'data.2gram', 'rb').read()
        self.three = open(MODEL + 'data.3gram', 'rb').read()
        self.two_keys = [self.two[k:k + 8] for k in range(0, len(self.two), 12)]
        self.three_keys = [self.three[k:k + 8] for k in range(0, len(self.three), 10)]
        self.begin, self.end = self.id_of['<s>'], self.id_of['</s>']

    @staticmethod
    def value(raw):
        return raw * -8.0 / 65535

    def unigram(self, word, field=0):
        return self.value(struct.unpack_from('<HH', self.one, word * 6)[field])

    def find(self, keys, key):
        at = bisect.bisect_left(keys, key)
        return at if at < len(keys) and keys[at] == key else -1

    def bigram(self, before, word):
        at = self.find(self.two_keys, struct.pack('<II', word, before))
        if at >= 0:
            return self.value(struct.unpack_from('<H', self.two, at * 12 + 8)[0])
        return self.unigram(before, 1) + self.unigram(word)

    def trigram(self, first, before, word):
        pair = self.find(self.two_keys, struct.pack('<II', before, first))
        if pair < 0:
            return self.bigram(before, word)
        at = self.find(self.three_keys, struct.pack('<II', word, pair))
        if at >= 0:
            return self.value(struct.unpack_from('<H', self.three, at * 10 + 8)[0])
        return self.value(struct.unpack_from('<H', self.two, pair * 12 + 10)[0]) + \
            self.bigram(before, word)

    def step(self, first, before, word):
        if word is None:
            return UNKNOWN
        if before is None:
            return self.unigram(word)
        return self.trigram(first, before, word) if first is not None else self.bigram(before, word)

    def choose(self, words, margin):
        states = {(self.begin, self.begin): (0.0, [])}
        for reading, writing in words:
            known = reading + '/' + writing in self.id_of
            choices = set(self.writings.get(reading, [])) | {writing} if known else {writing}
            after = {}
            for (first, before), (score, path) in states.items():
                for choice in choices:
                    word = self.id_of.get(reading + '/' + choice)
                    total = score + self.step(first, before, word) + (margin if choice == writing else 0)
                    key = (before, word)
                    if key not in after or after[key][0] < total:
                        after[key] = (total, path + [choice])
            states = after
        best = max(states.items(), key=lambda s: s[1][0] + self.step(s[0][0], s[0][1], self.end))
        return ''.join(best[1][1])


def ranked_words(cli, kana):
    out = subprocess.run([cli, 'rank', '--top', '200', kana], capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = line.split('\t')
        if fields[0] == kana:
            return list(zip(fields[2].split('／'), fields[3].split('／')))
    return None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build'
    margins = [float(m) for m in sys.argv[2:]] or [0, 0.5, 1, 1.5, 2]
    cli = os.path.join(build, 'cli', 'miramo-cli')
    table = open(os.path.join(ROOT, 'tests/reading/palindromes.h'), encoding='utf-8').read()
    tuning = re.findall(r'\{u"([^"]*)",\s*u"([^"]*)"', table)[:60]
    holdout = [tuple(line.rstrip('\n').split('\t')[:2]) for line in
               open(os.path.join(ROOT, 'bench/holdout_palindromes.tsv'), encoding='utf-8')
               if line.strip() and not line.startswith('#')]
    model = Model()
    for name, rows in (('tuning', tuning), ('hold-out', holdout)):
        words = [(kana, usual, ranked_words(cli, kana)) for kana, usual in rows]
        before = sum(ws is not None and ''.join(w for _, w in ws) == usual for _, usual, ws in words)
        print(f'{name}: {len(rows)} rows, ranking alone {before}')
        for margin in margins:
            after = sum(ws is not None and model.choose(ws, margin) == usual for _, usual, ws in words)
            print(f'  margin {margin}: {after}')


if __name__ == '__main__':
    main()
