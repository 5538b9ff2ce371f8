/**
 * How screens reach the diary of past days: `AppProvider` makes one diary per run and offers it
 * here, beside the shared state.
 */
import { createContext, useContext, useSyncExternalStore } from 'react';
import type { Diary, DiaryView } from './diary';

export const DiaryContext = createContext<Diary | null>(null);

export function useDiary(): Diary {
  const diary = useContext(DiaryContext);
  if (!diary) throw new Error('useDiary must be used within an AppProvider');
  return diary;
}

/** What the diary holds now; the caller is shown anew whenever it changes. */
export function useDiaryView(): DiaryView {
  const diary = useDiary();
  return useSyncExternalStore(diary.subscribe, diary.getView);
}
